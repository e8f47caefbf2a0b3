// The driving scene's controller through the real "GamePlay" scene: the
// start-up, the skies, the controls panel and its pulsing button, pause and
// resume, and the buttons that leave the scene.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>

#include "engine/scene.h"
#include "engine/clock.h"
#include "engine/visual/animator.h"
#include "engine/visual/scale_tween.h"
#include "engine/widgets/text.h"
#include "objectives/fail_zone.h"
#include "tests/gameplay/gameplay_test_support.h"
#include "vehicle/stunt_car_controller.h"

namespace {

using Lines = std::vector<std::string>;

// Only the controller's own log lines, in order.
Lines controllerLines(const Lines& all) {
    // Lines are matched whole, so a new log line of the controller stays invisible to these tests
    // until it is added here.
    static const std::vector<std::string> mine = {"HBB gameplay", "Pauseee", "SBB DP", "HBB Bresume",
                                                  "HBB BR", "HBB BM", "HBB BN"};
    Lines out;
    for (auto& l : all)
        if (std::find(mine.begin(), mine.end(), l) != mine.end()) out.push_back(l);
    return out;
}

TEST(StartUp, AFreshStoreShowsModelZeroAZeroBalanceAndTheMissionDialog) {
    DrivingScene s;
    s.start();
    EXPECT_EQ(s.activeCars(), std::vector<int>{0});
    EXPECT_EQ(s.game().modelShown(), 0);
    EXPECT_EQ(s.h().at<rw::Text>("/Canvas/Balance/Amount")->text, " 0");
    EXPECT_TRUE(s.shown("/Canvas/MissionDialog"));
    // The garage is open, the driving view is not.
    EXPECT_TRUE(s.shown(kGarage));
    EXPECT_TRUE(s.shown("/GarageCam"));
    EXPECT_FALSE(s.shown("/DriveCam"));
    EXPECT_FALSE(s.shown("/Canvas/RcPanel"));
    EXPECT_EQ(s.activeLevels(), std::vector<int>{0});
    EXPECT_EQ(s.engine().clock().targetFrameRate(), 60);
}

TEST(StartUp, TheStoredCarAndBalanceAreShownAndTimeAndSoundAreReset) {
    DrivingScene s;
    // As left by a failed run: slowed almost to a stop and muted.
    s.engine().clock().setTimeScale(0.001f);
    // Sound and time are both changed before the scene loads, so the values of 1 expected below
    // show that the start-up resets them, not that they were left alone.
    s.engine().setListenerVolume(0);
    s.start({{"MNum", 6}, {"car6", 1}, {"cashin", 1234567}});
    EXPECT_EQ(s.activeCars(), std::vector<int>{6});
    EXPECT_EQ(s.h().at<rw::Text>("/Canvas/Balance/Amount")->text, " 1234567");
    EXPECT_EQ(s.timeScale(), 1.0f);
    EXPECT_EQ(s.volume(), 1.0f);
}

TEST(StartUp, AStoredCarOutsideTheTenModelsFallsBackToModelZero) {
    // -1 and 10 are the nearest values outside 0..9; the two extremes could expose arithmetic on
    // the index done ahead of its range check.
    for (int stored : {-1, 10, 11, 99, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(stored);
        DrivingScene s;
        s.start({{"MNum", stored}});
        EXPECT_EQ(s.activeCars(), std::vector<int>{0});
        EXPECT_EQ(s.game().modelShown(), 0);
        EXPECT_EQ(s.pref("MNum"), stored);  // nothing is written back
        // The garage works from there.
        s.press(std::string(kGarage) + "/NextButton");
        s.h().step(1);
        EXPECT_EQ(s.activeCars(), std::vector<int>{1});
    }
}

TEST(Skies, EachVariantAppearsAndOnlyTheFirstBringsSnow) {
    std::map<std::pair<std::string, bool>, int> seen;
    // Has to be large enough for each of the three variants to turn up at least once. The seeds
    // are fixed, so the test does not pass or fail by chance.
    constexpr uint64_t kSeeds = 24;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        HarnessOptions o;
        o.seed = seed;
        DrivingScene s(o);
        s.start();
        s.h().takeLog();
        s.press("/Canvas/MissionDialog/StartButton");
        EXPECT_FALSE(s.shown("/Canvas/MissionDialog"));
        EXPECT_EQ(controllerLines(s.h().takeLog()), Lines{"HBB gameplay"});
        const std::string sky = s.engine().skyMaterial();
        const bool snow = s.shown("/Snow");
        // operator[] starts a missing entry at 0, here and in the checks below, where a variant
        // that did not come up reads as 0 and fails the test.
        ++seen[{sky, snow}];

        if (seed <= 3) {
            // The same seed picks the same sky again.
            DrivingScene again(o);
            again.start();
            again.press("/Canvas/MissionDialog/StartButton");
            EXPECT_EQ(again.engine().skyMaterial(), sky) << "seed " << seed;
            EXPECT_EQ(again.shown("/Snow"), snow) << "seed " << seed;
        }
    }
    // Variant 0: first sky with snow; 1: first sky; 2: second sky. Nothing else.
    EXPECT_GT((seen[{"sky_overcast", true}]), 0);
    EXPECT_GT((seen[{"sky_overcast", false}]), 0);
    EXPECT_GT((seen[{"sky_sunset", false}]), 0);
    // The three counts must add up to all 24 seeds, so another pairing, such as the sunset sky
    // with snow, fails here even when the checks above pass.
    EXPECT_EQ((seen[{"sky_overcast", true}] + seen[{"sky_overcast", false}] + seen[{"sky_sunset", false}]), int(kSeeds));
}

TEST(Skies, TheThreeSkyOperations) {
    struct Case {
        void (PlayGame::*op)();
        const char* sky;
        bool snow;
    };
    for (Case c : {Case{&PlayGame::chooseSky1, "sky_overcast", true}, Case{&PlayGame::chooseSky2, "sky_overcast", false},
                   Case{&PlayGame::chooseSky3, "sky_sunset", false}}) {
        DrivingScene s;
        s.start();
        (s.game().*c.op)();
        EXPECT_EQ(s.engine().skyMaterial(), c.sky);
        EXPECT_EQ(s.shown("/Snow"), c.snow);
    }
}

class Driving : public ::testing::Test {
protected:
    // Goes through the garage first and then the mission dialog, so each test begins in the
    // driving view. The log is emptied last, which leaves a test with just the lines it causes
    // itself.
    void SetUp() override {
        s.start();
        s.press(std::string(kGarage) + "/SelectButton");
        s.press("/Canvas/MissionDialog/StartButton");
        s.h().step(1);
        s.h().takeLog();
    }
    rw::Animator* controlsAnimator() { return s.h().at<rw::Animator>("/Canvas/CarcPanell"); }
    rw::ScaleTween* pulse() { return s.h().at<rw::ScaleTween>("/Canvas/CarcPanellbtn"); }
    DrivingScene s;
};

TEST_F(Driving, PauseThenResumeRestoresTimeSoundAndTheControls) {
    s.press("/Canvas/RcPanel/PauseButton");
    // A pause slows time to a ten-thousandth and does not stop it, unlike the controls panel,
    // which sets 0.
    EXPECT_FLOAT_EQ(s.timeScale(), 0.0001f);
    EXPECT_EQ(s.volume(), 0.0f);
    EXPECT_TRUE(s.shown("/Canvas/PausePanel"));
    EXPECT_FALSE(s.shown("/Canvas/RcPanel"));
    // The dialogs' animation on "Outer" runs from the pause on.
    rw::SceneObject& outer = s.object("/Canvas/Outer");
    EXPECT_TRUE(outer.component<rw::Animator>()->enabled());
    EXPECT_EQ(s.game().outerPanel.get(), &outer);
    EXPECT_EQ(controllerLines(s.h().takeLog()), (Lines{"Pauseee", "SBB DP"}));

    s.h().step(10);
    s.press("/Canvas/PausePanel/ResumeButton");
    EXPECT_EQ(s.timeScale(), 1.0f);
    EXPECT_EQ(s.volume(), 1.0f);
    EXPECT_TRUE(s.shown("/Canvas/RcPanel"));
    EXPECT_FALSE(s.shown("/Canvas/PausePanel"));
    EXPECT_EQ(controllerLines(s.h().takeLog()), Lines{"HBB Bresume"});
}

TEST_F(Driving, TheControlsPanelStopsTimeUntilItIsClosedOrTheGameResumes) {
    const float volume = s.volume();
    s.press("/Canvas/CarcPanellbtn");
    EXPECT_EQ(controlsAnimator()->state, "CntPanel2");
    EXPECT_EQ(s.timeScale(), 0.0f);
    const double before = s.engine().clock().time();
    s.h().advance(3);
    EXPECT_EQ(s.engine().clock().time(), before);  // not a moment of game time passes
    s.press("/Canvas/CarcPanell/CloseButton");
    EXPECT_EQ(controlsAnimator()->state, "CntPanel3");
    EXPECT_EQ(s.timeScale(), 1.0f);
    EXPECT_EQ(s.volume(), volume);

    // Resuming from a pause also brings time back with the panel open.
    s.press("/Canvas/CarcPanellbtn");
    // The scale is 0 when the pause begins, so this also shows that resuming sets 1 outright and
    // does not bring back the value found at the pause.
    s.press("/Canvas/RcPanel/PauseButton");
    s.press("/Canvas/PausePanel/ResumeButton");
    EXPECT_EQ(s.timeScale(), 1.0f);
}

TEST_F(Driving, TheControlsPanelKeepsThePauseAndTheFailSlowDown) {
    struct Case {
        const char* name;
        std::function<void()> hold;
        float scale;
    };
    // The fail case sets the scale through FailZone's constant but expects the literal 0.001, so a
    // changed constant shows up here.
    const Case cases[] = {
        {"paused", [&] { s.press("/Canvas/RcPanel/PauseButton"); }, 0.0001f},
        {"failed", [&] { s.engine().clock().setTimeScale(FailZone::kFailedTimeScale); }, 0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hold();
        s.press("/Canvas/CarcPanellbtn");
        // With time already held, the panel must neither set 0 on opening nor 1 on closing;
        // otherwise the car would drive on behind a pause or fail panel.
        EXPECT_FLOAT_EQ(s.timeScale(), c.scale);
        s.press("/Canvas/CarcPanell/CloseButton");
        EXPECT_FLOAT_EQ(s.timeScale(), c.scale);  // the car stays held behind the panel
        s.engine().clock().setTimeScale(1);
    }
}

TEST(Pulse, TheControlsButtonStopsPulsingFiveSecondsOfGameTimeAfterTheStart) {
    DrivingScene s;
    s.start();
    rw::SceneObject& btn = s.object("/Canvas/CarcPanellbtn");
    auto* pulse = btn.component<rw::ScaleTween>();
    // 4.9 seconds and then 0.2 more bracket the five-second limit from both sides; the margin of
    // 0.1 leaves room for the frame that start() has already run.
    s.h().advance(4.9);
    EXPECT_TRUE(pulse->enabled());
    // Depends on where the tween is at this moment: a changed pulse period could bring the scale
    // to exactly 1 here while the button still pulses.
    EXPECT_NE(btn.transform().localScale(), (rw::Vec3{1, 1, 1}));  // mid-pulse
    s.h().advance(0.2);
    EXPECT_FALSE(pulse->enabled());
    EXPECT_EQ(btn.transform().localScale(), (rw::Vec3{1, 1, 1}));  // back to its size
}

TEST(Pulse, SecondsWithTheControlsPanelOpenDoNotCount) {
    DrivingScene s;
    s.start();
    auto* pulse = s.h().at<rw::ScaleTween>("/Canvas/CarcPanellbtn");
    s.h().advance(2);
    s.press("/Canvas/CarcPanellbtn");
    // Thirty seconds at scale 0 add nothing: 2 before and 2.9 after make 4.9, still under five,
    // and the last 0.2 brings it to 5.1.
    s.h().advance(30);
    EXPECT_TRUE(pulse->enabled());
    s.press("/Canvas/CarcPanell/CloseButton");
    s.h().advance(2.9);
    EXPECT_TRUE(pulse->enabled());
    s.h().advance(0.2);
    EXPECT_FALSE(pulse->enabled());
}

TEST(Replay, AfterCompletingLevelFiveTheReplayButtonLaysOutLevelFiveAgain) {
    DrivingScene s;
    // The finish zone has advanced the level and opened the completion panel.
    s.start({{"level_number", 6}, {"compare", 6}});
    s.object("/Canvas/CompletePanel").setActive(true);
    s.h().takeLog();
    s.press("/Canvas/CompletePanel/ReplayButton");
    // The replay steps level_number back from 6 to 5, while compare, checked at the end, must stay
    // at 6.
    EXPECT_EQ(s.pref("level_number"), 5);
    EXPECT_EQ(controllerLines(s.h().takeLog()), Lines{"HBB BR"});
    s.h().step(1);  // the reload takes effect at the end of the frame
    // The first step ends with the load; the second runs the new scene's first frame, in which the
    // level is laid out.
    s.h().step(1);
    EXPECT_EQ(s.engine().sceneName(), "GamePlay");
    EXPECT_EQ(s.activeLevels(), std::vector<int>{5});
    EXPECT_FALSE(s.shown("/Canvas/CompletePanel"));
    rw::Vec3 end = s.object("/Endpoint").transform().position();
    EXPECT_FLOAT_EQ(end.x, 2283.0f);
    EXPECT_FLOAT_EQ(end.z, -631.0f);
    EXPECT_EQ(s.pref("compare"), 6);
}

TEST(Leaving, EachButtonLoadsItsSceneAndKeepsOrStepsTheLevel) {
    struct Case {
        const char* panel;
        const char* button;
        const char* scene;
        const char* line;
        int levelAfter;  // starting from level 4
    };
    // The level steps back from 4 to 3 for the completion panel's replay alone. The next button
    // keeps 4, because in play the finish zone has already moved the stored level on.
    const Case cases[] = {
        {"/Canvas/PausePanel", "RestartButton", "GamePlay", "HBB BR", 4},
        {"/Canvas/PausePanel", "HomeButton", "GUI", "HBB BM", 4},
        {"/Canvas/FailPanel", "RestartButton", "GamePlay", "HBB BR", 4},
        {"/Canvas/FailPanel", "HomeButton", "GUI", "HBB BM", 4},
        {"/Canvas/CompletePanel", "NextButton", "GUI", "HBB BN", 4},
        {"/Canvas/CompletePanel", "HomeButton", "GUI", "HBB BM", 4},
        {"/Canvas/CompletePanel", "ReplayButton", "GamePlay", "HBB BR", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + "/" + c.button);
        DrivingScene s;
        s.start({{"level_number", 4}});
        // The panel is opened by hand instead of by playing up to it, so the stored level is still
        // 4 when the button is pressed.
        s.object(c.panel).setActive(true);
        s.h().takeLog();
        s.press(std::string(c.panel) + "/" + c.button);
        EXPECT_EQ(controllerLines(s.h().takeLog()), Lines{c.line});
        EXPECT_EQ(s.engine().sceneName(), "GamePlay");  // the load waits for the end of the frame
        s.h().step(2);
        EXPECT_EQ(s.engine().sceneName(), c.scene);
        EXPECT_EQ(s.pref("level_number"), c.levelAfter);
        if (std::string(c.scene) == "GamePlay") EXPECT_EQ(s.activeLevels(), std::vector<int>{c.levelAfter});
        else EXPECT_EQ(s.h().scene().latest<PlayGame>(), nullptr);
    }
}

TEST(Leaving, ReplayAtTheLowestStoredLevelDoesNotWrapAround) {
    DrivingScene s;
    s.start({{"level_number", INT_MIN}});
    // Stepping back by one from INT_MIN would overflow, which is undefined for a signed int, so
    // the stored level has to stay as it is.
    s.game().restartFinished();
    EXPECT_EQ(s.pref("level_number"), INT_MIN);
}

TEST(CameraPullIn, SetsTheFlagOnTheCarBeingDrivenOnly) {
    DrivingScene s;
    // Car 3 has to be owned as well as stored, or the garage would offer the buy button in place
    // of the confirm button pressed next.
    s.start({{"MNum", 3}, {"car3", 1}});
    s.press(std::string(kGarage) + "/SelectButton");
    s.press("/Canvas/RcPanel/CameraButton");
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(s.h().at<StuntCarController>("/Car" + std::to_string(k))->pullingIn, k == 3) << k;
}

}  // namespace

namespace {

// A controller with nothing authored: every button and routine does nothing
// and nothing breaks.
TEST(MissingReferences, EveryOperationOfABareControllerDoesNothingHarmful) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(R"({"objects": [{"name": "Controller", "components": [{"class": "PlayGame"}]}]})"), "");
    h.step(1);
    PlayGame* g = h.scene().latest<PlayGame>();
    ASSERT_NE(g, nullptr);
    // Walks the operations the class registers, so a new one is covered without touching this
    // test. They all run on one controller, so state left by one carries into the next.
    for (const rw::OpInfo& op : g->classInfo()->ops) {
        // Matched by registered name: after a rename the operation would be called here and could
        // leave the scene, with g still pointing at the old controller.
        if (op.name == "OnRestart" || op.name == "OnCompleteRestart" || op.name == "OnHome" || op.name == "OnNext")
            continue;  // these leave the scene; covered with the real scene
        SCOPED_TRACE(op.name);
        op.call(*g, 0);
        // Four seconds outlast the garage's three-second messages, so a timed hide falls due
        // before the next operation, unless time has been stopped.
        h.advance(4);  // let routines and delayed calls run
    }
    EXPECT_GE(g->modelShown(), 0);
    EXPECT_LE(g->modelShown(), 9);
}

}  // namespace
