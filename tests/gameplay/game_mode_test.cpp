// The game modes in a run: what each shows (the ghost, the HUD's clock and
// target), a fall in a free drive that puts the car back on the road instead
// of failing the run, and a free drive's finish that pays and unlocks
// nothing. The levels' own flows are the other gameplay tests'.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "autopilot/autopilot.h"
#include "autopilot/run_tracker.h"
#include "engine/engine.h"
#include "engine/frame_pacer.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/player_config.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets/text.h"
#include "hud/drive_hud.h"
#include "objectives/car_reset.h"
#include "progress/game_mode.h"
#include "replays/replay_file.h"
#include "replays/run_recorder.h"
#include "replays/tracked_run_watch.h"
#include "tests/support/driver_process.h"
#include "tests/support/game_harness.h"

namespace {

using progress::GameMode;

// Under the sanitizers (a slow Debug build) only one case a behaviour: a
// mode's own, not the levels' reference run.
#ifdef RW_SANITIZED_BUILD
constexpr bool kSample = true;
#else
constexpr bool kSample = false;
#endif
using Pilot = std::function<void(rw::VehicleController&, int frame)>;

// A game with the run recorder as its session tap, as the program runs it.
struct ModeGame {
    explicit ModeGame(const std::string& dataDir) : h(options(dataDir)), recorder(h.engine(), watch, dataDir) {
        h.engine().setSessionTap(&recorder);
    }
    ~ModeGame() { h.engine().setSessionTap(nullptr); }
    static HarnessOptions options(const std::string& dataDir) {
        HarnessOptions o;
        o.dataDir = dataDir;
        o.seed = 7;
        return o;
    }

    // Level 0 in `mode`, the garage's car confirmed and the mission started;
    // the autopilot drives when `pilot` is empty.
    void start(GameMode mode, const Pilot& p) {
        pilot = p;
        progress::setGameMode(h.engine().prefs(), mode);
        h.engine().prefs().setInt("level_number", 0);
        h.load("GamePlay");
        h.step(3);
        ASSERT_TRUE(h.press("/Canvas/CarSelectionPanel/SelectButton"));
        h.step(2);
        if (!pilot) Autopilot::current(h.engine())->setOn(true);
        ASSERT_TRUE(h.press("/Canvas/MissionDialog/StartButton"));
        frame = 0;
    }
    // One frame with the pilot's hands on the controls.
    void frameStep() {
        if (rw::VehicleController* c = h.engine().physics().firstRunningVehicle(); c && pilot) pilot(*c, frame);
        ++frame;
        h.engine().runFrame(rw::kGameFrame);
    }
    bool shown(const char* path) {
        rw::SceneObject* o = h.path(path);
        return o && o->activeInHierarchy();
    }
    std::string text(const char* path) {
        auto* t = h.at<rw::Text>(path);
        return t ? t->text : "(none)";
    }

    GameHarness h;
    replays::TrackedRunWatch watch;
    replays::RunRecorder recorder;
    Pilot pilot;
    int frame = 0;
};

// Full throttle, then a swerve off the road past the first reset point.
void offTheRoad(rw::VehicleController& c, int f) { c.setInput(1, f > 50 && f < 64 ? -0.6f : 0, 0, false); }
void straightOn(rw::VehicleController& c, int) { c.setInput(1, 0, 0, false); }

// A best run of level 0 in the data folder: 42.5 s, a few poses to follow.
void keepBest(const std::string& dataDir) {
    replays::Replay r;
    r.version = RW_VERSION;
    r.scene = "GamePlay";
    r.frames = 600;
    r.frameTimes = {{0, 1.0 / 60.0}};
    r.finished = true;
    r.runSeconds = 42.5;
    r.run = R"({"finished":true})";
    r.level = 0;
    r.car = 0;
    for (int i = 0; i < 20; ++i) r.poses.push_back({float(10 + 3 * i), 1, 0, 0, 0, 0, 1});
    std::filesystem::create_directories(replays::RunRecorder::replayDir(dataDir));
    std::ofstream(replays::RunRecorder::bestFile(dataDir, 0), std::ios::binary) << replays::encode(r);
}

constexpr const char* kTime = "/Canvas/Hud/Panel/Time/Value";
constexpr const char* kModeBox = "/Canvas/Hud/Panel/Mode";
constexpr const char* kModeText = "/Canvas/Hud/Panel/Mode/Value";

}  // namespace

TEST(GameModes, EachModeShowsItsOwnClockTargetAndGhost) {
    struct Case {
        GameMode mode;
        bool best;  // a best run of the level is kept
        bool ghost;
        std::string time;    // the time box after 60 frames ("" = the running clock)
        std::string target;  // "" = the mode box hidden
    };
    // The ghost setting is off throughout: only a time trial brings the ghost.
    const Case cases[] = {
        {GameMode::Levels, true, false, "", ""},
        {GameMode::TimeTrial, true, true, "", "Target 0:42.5"},
        {GameMode::TimeTrial, false, false, "", "No best time yet"},
        {GameMode::FreeDrive, true, false, "Free drive", ""},
    };
    for (const Case& c : cases) {
        if (kSample && c.mode != GameMode::TimeTrial) continue;
        SCOPED_TRACE(std::string(progress::gameModeId(c.mode)) + (c.best ? " with a best run" : ""));
        TempDir dir;
        if (c.best) keepBest(dir.path);
        ModeGame g(dir.path);
        g.h.engine().config().settings().showGhost = false;
        g.start(c.mode, straightOn);
        for (int i = 0; i < 60; ++i) g.frameStep();
        EXPECT_EQ(g.recorder.ghost() != nullptr, c.ghost);
        EXPECT_EQ(g.text(kTime), c.time.empty() ? DriveHud::runTimeText(RunTracker::current(g.h.engine())->time()) : c.time);
        EXPECT_EQ(g.shown(kModeBox), !c.target.empty());
        if (!c.target.empty()) {
            EXPECT_EQ(g.text(kModeText), c.target);
        }
    }
}

// A player's swerve into the spikes, and a car dropped over the ground's
// fail zone: in the levels the fail text comes up and the fail panel opens
// five seconds later; in a free drive no fail is said, the car is back at
// the reset point passed 1.5 s after the contact, the sound on, and the run
// (and its recording) goes on.
TEST(GameModes, AFallInAFreeDrivePutsTheCarBackOnTheRoad) {
    struct Case {
        GameMode mode;
        const char* hazard;
        Pilot pilot;
    };
    // Past the first reset point (49 m), then 60 m off the road's side.
    auto overTheGround = [](rw::VehicleController& c, int f) {
        c.setInput(1, 0, 0, false);
        if (f != 400) return;
        c.object().transform().setPosition({150, -8, -60});
        if (auto* rb = c.object().component<rw::RigidBody>()) rb->setVelocity({0, 0, 0});
    };
    const Case cases[] = {{GameMode::Levels, "spikes", offTheRoad},
                          {GameMode::FreeDrive, "spikes", offTheRoad},
                          {GameMode::Levels, "the ground", overTheGround},
                          {GameMode::FreeDrive, "the ground", overTheGround}};
    for (const Case& c : cases) {
        const GameMode mode = c.mode;
        if (kSample && (mode != GameMode::FreeDrive || std::string(c.hazard) != "spikes")) continue;
        SCOPED_TRACE(std::string(progress::gameModeId(mode)) + ", " + c.hazard);
        TempDir dir;
        ModeGame g(dir.path);
        g.start(mode, c.pilot);
        CarReset* ctl = CarReset::controller(g.h.engine());
        ASSERT_NE(ctl, nullptr);
        while (g.frame < 3000 && !g.shown("/Canvas/FailText") && !ctl->catching()) g.frameStep();
        const bool freeDrive = mode == GameMode::FreeDrive;
        ASSERT_TRUE(freeDrive ? ctl->catching() : g.shown("/Canvas/FailText")) << "the swerve leaves the road";
        const double contact = g.h.engine().clock().time();
        EXPECT_EQ(g.h.engine().listenerVolume(), freeDrive ? 1.0f : 0.0f);
        ASSERT_NE(ctl->resetPoint.get(), nullptr) << "a reset point was passed before the fall";
        // Just short of the catch (in game seconds: the stunt's slow motion
        // may be on) the car is still where it fell.
        g.pilot = [](rw::VehicleController& c, int) { c.setInput(0, 0, 0, false); };
        while (g.h.engine().clock().time() < contact + CarReset::kCatchSeconds - 0.1) g.frameStep();
        EXPECT_EQ(g.shown("/Canvas/FailText"), !freeDrive);
        EXPECT_EQ(ctl->catching(), freeDrive);
        while (g.h.engine().clock().time() < contact + CarReset::kCatchSeconds + 0.1) g.frameStep();
        rw::SceneObject* car = g.h.engine().physics().firstRunningVehicle() ? &g.h.engine().physics().firstRunningVehicle()->object() : nullptr;
        ASSERT_NE(car, nullptr);
        const float fromPoint = (car->transform().position() - ctl->resetPoint.get()->transform().position()).length();
        if (freeDrive) {
            EXPECT_FALSE(ctl->catching());
            EXPECT_LT(fromPoint, 1.0f) << "back at the reset point";
        } else {
            EXPECT_TRUE(g.shown("/Canvas/FailText"));
            EXPECT_GT(fromPoint, 5.0f);
        }
        while (g.h.engine().clock().time() < contact + 5.5) g.frameStep();
        EXPECT_EQ(g.shown("/Canvas/FailPanel"), !freeDrive);
        EXPECT_EQ(g.recorder.runsEnded(), freeDrive ? 0 : 1) << "a free drive's run goes on";
        EXPECT_EQ(g.h.engine().clock().timeScale(), freeDrive ? 1.0f : 0.001f);
    }
}

// The autopilot's finish of level 0: the levels and a time trial pay and
// unlock, the time trial saying how the run went against its 42.5 s target;
// a free drive's finish opens the completion panel having paid nothing,
// unlocked nothing and kept no best run, and says so; the next level still
// follows for the panel's buttons.
TEST(GameModes, AFreeDrivesFinishPaysAndUnlocksNothing) {
    for (GameMode mode : {GameMode::Levels, GameMode::TimeTrial, GameMode::FreeDrive}) {
        if (kSample && mode != GameMode::FreeDrive) continue;
        SCOPED_TRACE(std::string(progress::gameModeId(mode)));
        TempDir dir;
        if (mode == GameMode::TimeTrial) keepBest(dir.path);
        ModeGame g(dir.path);
        g.start(mode, nullptr);
        while (g.frame < 20000 && !g.shown("/Canvas/CompletePanel")) g.frameStep();
        ASSERT_TRUE(g.shown("/Canvas/CompletePanel"));
        const bool freeDrive = mode == GameMode::FreeDrive;
        rw::PreferenceStore& prefs = g.h.engine().prefs();
        if (freeDrive) {
            EXPECT_EQ(prefs.getInt("cashin"), 0);
            EXPECT_EQ(g.text("/Canvas/PointsPanel/CashEarned"), " 0");
        } else {
            EXPECT_GE(prefs.getInt("cashin"), 300 + 20 + 30 + 10);
        }
        EXPECT_EQ(prefs.getInt("compare"), freeDrive ? 0 : 1);
        EXPECT_EQ(prefs.getInt("level_number"), 1);
        ASSERT_NE(g.recorder.lastRun(), nullptr);
        const double time = g.recorder.lastRun()->runSeconds;
        EXPECT_EQ(g.recorder.best(0).has_value() && g.recorder.best(0)->runSeconds == time, !freeDrive)
            << "the run is the best";
        char ahead[64];
        std::snprintf(ahead, sizeof ahead, "%.2f s ahead of the target", 42.5 - time);
        const std::string said = mode == GameMode::Levels      ? "(none)"
                                 : mode == GameMode::TimeTrial ? std::string(ahead)
                                                               : "Free drive: no coins, no unlock";
        EXPECT_EQ(g.text("/Canvas/CompletePanel/ModeResult"), said);
    }
}
