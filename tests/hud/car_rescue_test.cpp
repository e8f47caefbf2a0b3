// The player's way back onto the road: the respawn to the last reset point
// passed, refused with nothing changed where it must be, and the rescue of
// a car that is stuck or lies on its roof, offered first and then done.

#include "hud/car_rescue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "autopilot/run_tracker.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/preference_store.h"
#include "engine/scene_object.h"
#include "gameplay/play_game.h"
#include "objectives/car_reset.h"
#include "progress/progress_keys.h"
#include "tests/support/driver_process.h"
#include "tests/support/game_harness.h"

namespace {

class Rescue : public ::testing::Test {
protected:
    void SetUp() override {
        h.engine().prefs().setInt(progress::kLevelNumber, 0);
        h.load("GamePlay");
        h.step(2);
    }
    void startMission() {
        ASSERT_TRUE(h.press("/Canvas/CarSelectionPanel/SelectButton"));
        h.step(1);
        ASSERT_TRUE(h.press("/Canvas/MissionDialog/StartButton"));
        h.step(2);
    }
    // Drives down level 0's first straight past its first reset point, then
    // stands the car still 10 m on from it, short of the first kicker.
    void pastTheFirstResetPoint() {
        if (!run().started()) {
            ASSERT_NO_FATAL_FAILURE(startMission());
        }
        car().setInput(1, 0, 0, false);
        for (int i = 0; i < 600 && !reset().resetPoint.get(); ++i) h.step(1);
        ASSERT_NE(reset().resetPoint.get(), nullptr);
        car().setInput(0, 0, 1, false);
        const rw::Transform& point = reset().resetPoint.get()->transform();
        car().object().transform().setPose(point.position() + point.forward() * 10, point.rotation());
        car().object().component<rw::RigidBody>()->setVelocity({0, 0, 0});
        h.advance(1);
    }
    CarRescue& rescue() { return *CarRescue::current(h.engine()); }
    PlayGame& game() { return *h.scene().latest<PlayGame>(); }
    CarReset& reset() { return *h.at<CarReset>("/ResetController"); }
    RunTracker& run() { return *RunTracker::current(h.engine()); }
    rw::VehicleController& car() { return *run().car(); }
    rw::Vec3 carAt() { return car().object().transform().position(); }
    rw::Vec3 pointAt() { return reset().resetPoint.get()->transform().position(); }
    bool offered() { return h.path("/Canvas/RescueOffer")->activeSelf(); }
    // Game seconds in physics steps of the scene's own frames.
    void seconds(double s) { h.advance(s); }

    GameHarness h;
};

TEST_F(Rescue, TheRespawnIsRefusedWithNothingChangedWhereItMustBe) {
    EXPECT_EQ(rescue().respawn(), "the mission has not started");
    ASSERT_NO_FATAL_FAILURE(startMission());
    EXPECT_EQ(rescue().respawn(), "no reset point passed yet");
    EXPECT_EQ(run().resets(), 0);

    ASSERT_NO_FATAL_FAILURE(pastTheFirstResetPoint());
    const rw::Vec3 at = carAt();
    ASSERT_GT((at - pointAt()).length(), 5);
    struct {
        const char* why;
        std::function<void()> make, undo;
    } held[] = {
        {"the run is paused", [&] { game().pauseRun(); }, [&] { game().resumeRun(); }},
        {"the run is paused", [&] { game().showControls(); }, [&] { game().hideControls(); }},
        {"a fail is under way", [&] { h.path("/Canvas/FailText")->setActive(true); },
         [&] { h.path("/Canvas/FailText")->setActive(false); }},
        {"a fail is under way", [&] { h.path("/Canvas/FailPanel")->setActive(true); },
         [&] { h.path("/Canvas/FailPanel")->setActive(false); }},
    };
    for (auto& c : held) {
        c.make();
        h.step(1);
        const int before = run().resets();
        EXPECT_EQ(rescue().respawn(), c.why);
        EXPECT_LT((carAt() - at).length(), 0.05f) << c.why;
        EXPECT_EQ(run().resets(), before) << c.why;
        c.undo();
        h.step(1);
    }
    const int resets = run().resets();

    // Allowed: back at the point, still, counted, and the button does the same.
    car().object().component<rw::RigidBody>()->setAngularVelocity({0, 3, 0});
    EXPECT_EQ(rescue().respawn(), "");
    EXPECT_LT((carAt() - pointAt()).length(), 1e-3f);
    EXPECT_EQ(car().object().component<rw::RigidBody>()->angularVelocity(), (rw::Vec3{0, 0, 0}));
    EXPECT_EQ(run().resets(), resets + 1);
    h.step(1);
    EXPECT_TRUE(h.press("/Canvas/RcPanel/RespawnButton"));
    EXPECT_EQ(run().resets(), resets + 2);
}

TEST_F(Rescue, AStuckCarIsOfferedTheRespawnAfterFourSecondsOfThrottleAndRespawnedThreeLater) {
    ASSERT_NO_FATAL_FAILURE(pastTheFirstResetPoint());
    // Left standing with no throttle it is not stuck, however long.
    seconds(6);
    EXPECT_FALSE(offered());
    // Throttle and brake held: the car strains and does not move.
    car().setInput(1, 0, 1, false);
    seconds(4 - 0.1);
    EXPECT_FALSE(offered());
    seconds(0.2);
    EXPECT_TRUE(offered());
    EXPECT_EQ(run().resets(), 0);
    seconds(3 - 0.2);
    EXPECT_TRUE(offered());
    EXPECT_EQ(run().resets(), 0);
    seconds(0.2);
    EXPECT_FALSE(offered());
    EXPECT_EQ(run().resets(), 1);
    EXPECT_LT((carAt() - pointAt()).length(), 0.5f);
}

TEST_F(Rescue, TheOfferGoesWhenTheCarDrivesOff) {
    ASSERT_NO_FATAL_FAILURE(pastTheFirstResetPoint());
    car().setInput(1, 0, 1, false);
    seconds(4 + 0.2);
    ASSERT_TRUE(offered());
    car().setInput(1, 0, 0, false);
    seconds(1);
    EXPECT_FALSE(offered());
    seconds(3);
    EXPECT_EQ(run().resets(), 0);
}

TEST_F(Rescue, ACarOnItsRoofIsOfferedTheRespawnAfterTwoSecondsAndPutBackUpright) {
    ASSERT_NO_FATAL_FAILURE(pastTheFirstResetPoint());
    rw::Transform& t = car().object().transform();
    // On its roof, then a moment upright again: the count starts over.
    t.setRotation(rw::Quat::euler({0, 90, 180}));
    t.setPosition(carAt() + rw::Vec3{0, 1.5f, 0});
    seconds(2 - 0.3);
    ASSERT_LT(t.up().y, CarRescue::kUpsetUp);
    EXPECT_FALSE(offered());
    t.setRotation(rw::Quat::euler({0, 90, 0}));
    h.step(2);
    // On its roof.
    t.setRotation(rw::Quat::euler({0, 90, 180}));
    t.setPosition(carAt() + rw::Vec3{0, 1.5f, 0});
    seconds(2 - 0.1);
    EXPECT_FALSE(offered());
    seconds(0.2);
    EXPECT_TRUE(offered());
    seconds(3 + 0.1);
    EXPECT_FALSE(offered());
    EXPECT_EQ(run().resets(), 1);
    EXPECT_GT(t.up().y, 0.99f);
}

// The driver's respawn, as a QA script uses it: the same refusals, the
// on-screen button's shortcut, and no respawn once the run is finished.
TEST(RescueDriver, RespawnAnswersTheRunsResetsOrWhyItIsRefused) {
    const std::vector<std::string> cmds = {
        "respawn", "prefs set level_number 0", "load GamePlay", "step 2", "respawn",
        "press /Canvas/CarSelectionPanel/SelectButton", "step 1", "press /Canvas/MissionDialog/StartButton",
        "step 2", "respawn", "drive 1 0 0", "advance 5", "respawn", "shortcut respawn", "autopilot on",
        "until activeInHierarchy=true 120 get /Canvas/CompletePanel", "respawn", "run"};
    DriverRun r = runHeadless({}, cmds);
    ASSERT_EQ(r.answers.size(), cmds.size()) << r.stderrText;
    auto refusal = [&](size_t i) { return r.answers[i].value("error", std::string("(none)")); };
    EXPECT_EQ(refusal(0), "no respawn in scene GUI");
    EXPECT_EQ(refusal(4), "respawn refused: the mission has not started");
    EXPECT_EQ(refusal(9), "respawn refused: no reset point passed yet");
    EXPECT_EQ(r.answers[12]["resets"], 1) << r.rawLines[12];
    EXPECT_TRUE(r.answers[13].value("ok", false)) << r.rawLines[13];
    ASSERT_EQ(r.answers[15]["found"], true);
    EXPECT_EQ(refusal(16), "respawn refused: the run is finished");
    EXPECT_EQ(r.answers[17]["resets"], 2) << r.rawLines[17];
    EXPECT_EQ(r.answers[17]["finished"], true);
}

}  // namespace
