// The driving HUD: its figures as the player reads them, shown only while
// a run goes, the stored coin balance at every moment, the slow-motion
// banner and a popup with the air time of each jump.

#include "hud/drive_hud.h"
#include "hud/showroom_label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "autopilot/run_tracker.h"
#include "engine/engine.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/preference_store.h"
#include "engine/scene_object.h"
#include "engine/widgets/text.h"
#include "tests/support/game_harness.h"

namespace {

// Checks the HUD's text formatters on plain values, then the HUD in a loaded GamePlay scene. Each
// fixture test gets its own harness, with the scene loaded and one frame run. Tests that need a
// run go through startMission, then change a preference, the time scale or the car's input. They
// run at least one more frame before reading a label, because label text follows its source only
// as frames run. Expected speeds and times come from the RunTracker and its car, passed through
// the formatters checked first.
TEST(DriveHud, FiguresReadAsAPlayerExpects) {
    struct {
        float kmh;
        const char* text;
    } speeds[] = {{0, "0"}, {87.4f, "87"}, {87.6f, "88"}, {-12.2f, "12"}, {std::nanf(""), "0"},
                 {87.5f, "88"}, {2.5f, "3"}, {0.49f, "0"}, {-0.5f, "1"}};  // halves round away from zero
    // The sign is dropped, so reversing at -12.2 reads 12, and NaN reads 0. The 2.5 case tells
    // this rounding from half-to-even, which would give 2; 87.5 gives 88 either way.
    for (auto& s : speeds) EXPECT_EQ(DriveHud::speedText(s.kmh), s.text);
    struct {
        double t;
        const char* text;
    } times[] = {{0, "0:00.0"}, {5.37, "0:05.3"}, {65.3, "1:05.3"}, {600.0, "10:00.0"}, {-3, "0:00.0"},
                 {std::numeric_limits<double>::infinity(), "0:00.0"}, {0.1, "0:00.1"}, {0.0999, "0:00.0"},
                 {59.99, "0:59.9"}};
    // Tenths are cut off, not rounded: 59.99 stays 0:59.9. A double holds 65.3 as slightly less
    // than that, yet it must still read 1:05.3, so taking off the minute before cutting could lose
    // a tenth.
    for (auto& t : times) EXPECT_EQ(DriveHud::runTimeText(t.t), t.text) << t.t;
    EXPECT_EQ(DriveHud::airText(1.84f), "1.8 s");
    EXPECT_EQ(DriveHud::airText(0.5f), "0.5 s");
}

class HudInTheDrive : public ::testing::Test {
protected:
    void SetUp() override {
        h.load("GamePlay");
        h.step(1);
    }
    rw::SceneObject* panel() { return h.path("/Canvas/Hud/Panel"); }
    std::string cash() { return h.at<rw::Text>("/Canvas/Balance/Amount")->text; }
    // Both presses must succeed, with a frame run between them. A failed assertion returns from
    // this helper only, not from the calling test.
    void startMission() {
        ASSERT_TRUE(h.press("/Canvas/CarSelectionPanel/SelectButton"));
        h.step(1);
        ASSERT_TRUE(h.press("/Canvas/MissionDialog/StartButton"));
        h.step(2);
    }
    GameHarness h;
};

TEST_F(HudInTheDrive, ShowsOnlyWhileARunGoesWithTheStoredBalanceAlways) {
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(panel()->activeSelf());  // the garage
    // The balance sits outside the HUD panel, so it must follow the store even in the garage,
    // where the panel is hidden.
    h.engine().prefs().setInt("cashin", 1234);
    h.step(1);
    EXPECT_EQ(cash(), " 1234");
    startMission();
    EXPECT_TRUE(panel()->activeInHierarchy());
    h.engine().prefs().setInt("cashin", 77);  // a credit from anywhere shows at once
    h.step(1);
    EXPECT_EQ(cash(), " 77");
    // The tenths depend on how many frames have run since the start, so only minutes and seconds
    // are compared.
    EXPECT_EQ(h.at<rw::Text>("/Canvas/Hud/Panel/Time/Value")->text.substr(0, 4), "0:00");
    EXPECT_FALSE(h.path("/Canvas/Hud/Panel/SlowMotion")->activeSelf());
    h.engine().clock().setTimeScale(0.3f);
    h.step(1);
    EXPECT_TRUE(h.path("/Canvas/Hud/Panel/SlowMotion")->activeSelf());
    // Paused in slow motion: the clock stands, and so does no slow motion.
    h.engine().clock().setTimeScale(0);
    h.step(1);
    // A scale of 0 is below 1 too, so the banner cannot simply test for less than normal speed.
    EXPECT_FALSE(h.path("/Canvas/Hud/Panel/SlowMotion")->activeSelf());
    h.engine().clock().setTimeScale(1);
    h.step(1);
    EXPECT_FALSE(h.path("/Canvas/Hud/Panel/SlowMotion")->activeSelf());
}

TEST_F(HudInTheDrive, TheDrivingHintShowsForTheFirstSixSecondsOfARunAndStaysHidden) {
    rw::SceneObject* hint = h.path("/Canvas/RcPanel/Hint");
    ASSERT_NE(hint, nullptr);
    startMission();
    EXPECT_TRUE(hint->activeInHierarchy());
    h.engine().clock().setTimeScale(0.3f);  // slow motion does not hold it on screen
    // The hint counts real seconds: 5.9 and then 0.15 make 6.05, past the six. At scale 0.3 that
    // is only about 1.8 seconds of game time, so a scaled count would still show it.
    h.advance(5.9);
    EXPECT_TRUE(hint->activeInHierarchy());
    h.advance(0.15);
    EXPECT_FALSE(hint->activeSelf());
    h.engine().clock().setTimeScale(1);
    // The driving panel hidden and shown again (a fail and a continue): still hidden.
    rw::SceneObject* panel = h.path("/Canvas/RcPanel");
    panel->setActive(false);
    h.step(1);
    panel->setActive(true);
    // One second is well inside the six, so a count that restarted with the panel would show the
    // hint here.
    h.advance(1.0);
    EXPECT_FALSE(hint->activeInHierarchy());
}

TEST_F(HudInTheDrive, SpeedNitroAndRunTimeFollowTheCar) {
    startMission();
    RunTracker* run = RunTracker::current(h.engine());
    ASSERT_NE(run, nullptr);
    rw::VehicleController* car = run->car();
    ASSERT_NE(car, nullptr);
    car->setInput(1, 0, 0, true);
    h.advance(2.0);
    EXPECT_TRUE(h.path("/Canvas/Hud/Panel/Nitro")->activeSelf());
    EXPECT_EQ(h.at<rw::Text>("/Canvas/Hud/Panel/Speed/Value")->text, DriveHud::speedText(car->speed()));
    // A standing car would pass the comparison above with 0 on both sides, so this demands real
    // movement.
    EXPECT_GT(std::stoi(h.at<rw::Text>("/Canvas/Hud/Panel/Speed/Value")->text), 10);
    EXPECT_EQ(h.at<rw::Text>("/Canvas/Hud/Panel/Time/Value")->text, DriveHud::runTimeText(run->time()));
    // Written over by something else: the next frame puts the figures back.
    for (const char* label : {"/Canvas/Hud/Panel/Speed/Value", "/Canvas/Hud/Panel/Time/Value", "/Canvas/Balance/Amount"})
        h.at<rw::Text>(label)->text = "?";
    h.step(1);
    EXPECT_EQ(h.at<rw::Text>("/Canvas/Hud/Panel/Speed/Value")->text, DriveHud::speedText(car->speed()));
    EXPECT_EQ(h.at<rw::Text>("/Canvas/Hud/Panel/Time/Value")->text, DriveHud::runTimeText(run->time()));
    // This test never sets the balance, so it checks only that the text was replaced.
    EXPECT_NE(h.at<rw::Text>("/Canvas/Balance/Amount")->text, "?");
    car->setInput(0, 0, 1, false);
    h.step(2);
    EXPECT_FALSE(h.path("/Canvas/Hud/Panel/Nitro")->activeSelf());
}

TEST_F(HudInTheDrive, EveryJumpPopsUpItsAirTimeForAWhile) {
    startMission();
    RunTracker* run = RunTracker::current(h.engine());
    ASSERT_NE(run, nullptr);
    rw::VehicleController* car = run->car();
    ASSERT_NE(car, nullptr);
    rw::SceneObject* air = h.path("/Canvas/Hud/Panel/Air");
    EXPECT_FALSE(air->activeSelf());
    // Dropped from a height, the car is a second in the air: one jump.
    rw::Vec3 p = car->object().transform().position();
    car->object().transform().setPosition(p + rw::Vec3{0, 6, 0});
    size_t before = run->jumps().size();
    // Ends on the frame that records the jump, or after 240 frames if none comes.
    for (int i = 0; i < 240 && run->jumps().size() == before; ++i) h.step(1);
    ASSERT_EQ(run->jumps().size(), before + 1);
    // One more frame lets the popup appear even if the HUD updated before the tracker recorded the
    // jump.
    h.step(1);
    EXPECT_TRUE(air->activeSelf());
    EXPECT_EQ(h.at<rw::Text>("/Canvas/Hud/Panel/Air")->text, DriveHud::airText(run->jumps().back().air));
    h.advance(DriveHud::kPopupSeconds + 0.2);
    EXPECT_FALSE(air->activeSelf());
}

TEST_F(HudInTheDrive, TheGaragesNamePlateFollowsTheModelAndItsOwnership) {
    EXPECT_EQ(nthName("A,B,C", 0), "A");
    EXPECT_EQ(nthName("A,B,C", 2), "C");
    // An index past either end gives an empty name; it neither wraps nor clamps.
    EXPECT_EQ(nthName("A,B,C", 3), "");
    EXPECT_EQ(nthName("A,B,C", -1), "");
    auto name = [&] { return h.at<rw::Text>("/Canvas/CarSelectionPanel/NamePlate/Name")->text; };
    auto status = [&] { return h.at<rw::Text>("/Canvas/CarSelectionPanel/NamePlate/Status")->text; };
    h.step(1);
    EXPECT_EQ(name(), "Roadster");
    EXPECT_EQ(status(), "Owned");
    ASSERT_TRUE(h.press("/Canvas/CarSelectionPanel/NextButton"));
    h.step(3);
    EXPECT_EQ(name(), "Hatch");
    EXPECT_EQ(status(), "Locked");
    // Model 1 is on show, and its ownership is stored under car1. Writing the store directly, with
    // no button press, proves that the plate rereads it while the model stays the same.
    h.engine().prefs().setInt("car1", 1);
    h.step(1);
    EXPECT_EQ(status(), "Owned");
}

}  // namespace
