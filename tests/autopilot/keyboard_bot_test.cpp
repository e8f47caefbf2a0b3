// The level designer's check that a person finishes what the autopilot
// finishes: the keyboard-player bot (digital keys, a reaction delay, a
// bounded look-ahead, seeded noise) drives every level from several seeds,
// and each level asks for a share of clean finishes (no fail) that falls
// with the level number: most seeds on the first five, half on the next
// five, one on the last. The whole table runs in the release build; the
// sanitizer build drives one sample.

#include "autopilot/keyboard_pilot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "autopilot/run_tracker.h"
#include "engine/engine.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/scene_object.h"
#include "engine/preference_store.h"
#include "progress/progress_keys.h"
#include "tests/support/game_harness.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSample = true;
#else
constexpr bool kSample = false;
#endif

constexpr int kSeeds = 6;

// Seeds per level: kSeeds, or RW_KEYBOARD_SEEDS (a level designer's longer
// measurement; each level's rate is then asked in the same share).
int seedCount() {
    const char* v = std::getenv("RW_KEYBOARD_SEEDS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : kSeeds;
}
constexpr double kGiveUpSeconds = 240;  // game seconds: a run this long is not a finish

struct Outcome {
    bool finished = false;
    int fails = 0;
    double time = 0;
    float distance = 0;
};

Outcome drive(int level, uint64_t seed) {
    GameHarness h;
    h.engine().prefs().setInt(progress::kLevelNumber, level);
    h.load("GamePlay");
    h.step(2);
    KeyboardPilot* bot = KeyboardPilot::current(h.engine());
    EXPECT_NE(bot, nullptr);
    if (!bot) return {};
    bot->start(seed);
    EXPECT_TRUE(h.press("/Canvas/CarSelectionPanel/SelectButton"));
    h.step(1);
    EXPECT_TRUE(h.press("/Canvas/MissionDialog/StartButton"));
    RunTracker* run = RunTracker::current(h.engine());
    for (int s = 0; s < int(kGiveUpSeconds) && !run->finished() && run->fails() == 0; ++s) h.advance(1.0);
    return {run->finished(), run->fails(), run->time(), run->distance()};
}

// Clean finishes out of kSeeds that each level must reach at least.
int required(int level) { return level <= 4 ? 5 : level <= 9 ? 3 : 1; }

// A run of level 0 under the bot, stepped by hand.
struct BotRun {
    explicit BotRun(uint64_t seed) {
        h.engine().prefs().setInt(progress::kLevelNumber, 0);
        h.load("GamePlay");
        h.step(2);
        bot = KeyboardPilot::current(h.engine());
        bot->start(seed);
        h.press("/Canvas/CarSelectionPanel/SelectButton");
        h.step(1);
        h.press("/Canvas/MissionDialog/StartButton");
        h.step(1);
        car = RunTracker::current(h.engine())->car();
    }
    rw::Vec3 at() const { return car->object().transform().position(); }
    GameHarness h;
    KeyboardPilot* bot = nullptr;
    rw::VehicleController* car = nullptr;
};

TEST(KeyboardPlayer, HoldsOnlyKeysAndDrivesTheSameWayForTheSameSeedOnly) {
    BotRun a(7), b(7), c(8);
    ASSERT_TRUE(a.car && b.car && c.car);
    for (int i = 0; i < 8 * 60; ++i) {
        a.h.step(1);
        // Every input is a key up or down: no half throttle, no half lock.
        for (float v : {a.car->throttle, a.car->steer, a.car->brake})
            ASSERT_TRUE(v == 0 || v == 1 || v == -1) << "frame " << i << ": " << v;
    }
    b.h.advance(8);
    c.h.advance(8);
    EXPECT_EQ(a.at(), b.at());
    EXPECT_GT((a.at() - c.at()).length(), 0.05f);  // another seed, another line
    EXPECT_GT(a.at().x, 60);                       // and it drives on
}

TEST(KeyboardPlayer, ActsOnWhatItSawAFifthOfASecondBefore) {
    BotRun r(3);
    ASSERT_TRUE(r.car);
    r.h.advance(3);
    // Turned well off the road's heading at speed: for the reaction time
    // the hands know nothing of it; then they hold the key that turns back.
    rw::Transform& t = r.car->object().transform();
    t.rotateWorld({0, 30, 0});
    std::string keys;
    int reacted = -1;
    for (int i = 0; i < 30; ++i) {
        r.h.step(1);
        keys += r.car->steer < 0 ? 'L' : r.car->steer > 0 ? 'R' : '-';
        if (reacted < 0 && i >= 2 && keys.substr(i - 2, 3) == "LLL") reacted = i - 2;
    }
    const double seconds = (reacted + 1) / 60.0;
    EXPECT_GE(seconds, KeyboardPilot::kReactionSeconds - 0.02) << keys;
    EXPECT_LE(seconds, KeyboardPilot::kReactionSeconds + 0.06) << keys;
}

class KeyboardPlayerOnEveryLevel : public testing::TestWithParam<int> {};

TEST_P(KeyboardPlayerOnEveryLevel, FinishesCleanlyAsOftenAsTheLevelAsks) {
    const int n = GetParam();
    if (kSample && n != 0) GTEST_SKIP() << "the whole table runs in the release build";
    const int seeds = kSample ? 1 : seedCount();
    int clean = 0;
    std::string runs;
    for (int s = 1; s <= seeds; ++s) {
        const Outcome o = drive(n, uint64_t(s));
        clean += o.finished && o.fails == 0;
        runs += " seed " + std::to_string(s) + (o.finished && o.fails == 0 ? ": finished in " : ": failed at ") +
                std::to_string(int(o.time)) + " s, " + std::to_string(int(o.distance)) + " m;";
    }
    std::printf("level %d: %d/%d clean finishes:%s\n", n, clean, seeds, runs.c_str());
    EXPECT_GE(clean, kSample ? 1 : (required(n) * seeds + kSeeds - 1) / kSeeds) << "level " << n << ":" << runs;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, KeyboardPlayerOnEveryLevel, testing::Range(0, progress::kLevelCount),
                         [](const testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

// The difficulty a person feels: over twice the seeds of the table, no
// level's clean finishes fall more than kCurveSlack short of the level
// after it (a level much harder than the next one is a wall in the curve).
constexpr int kCurveSeeds = 12;
constexpr int kCurveSlack = 2;

TEST(KeyboardPlayerCurve, NoLevelIsMuchHarderThanTheOneAfterIt) {
    if (kSample) GTEST_SKIP() << "the curve is measured in the release build";
    std::vector<int> clean(size_t(progress::kLevelCount), 0);
    std::string table;
    for (int n = 0; n < progress::kLevelCount; ++n) {
        for (int s = 1; s <= kCurveSeeds; ++s) {
            const Outcome o = drive(n, uint64_t(s));
            clean[size_t(n)] += o.finished && o.fails == 0;
        }
        table += " " + std::to_string(n) + ":" + std::to_string(clean[size_t(n)]);
    }
    std::printf("clean finishes of %d per level:%s\n", kCurveSeeds, table.c_str());
    for (int n = 0; n + 1 < progress::kLevelCount; ++n)
        EXPECT_GE(clean[size_t(n)] + kCurveSlack, clean[size_t(n) + 1]) << "level " << n << " against " << n + 1 << ":" << table;
}

}  // namespace
