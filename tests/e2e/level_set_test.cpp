// Every level is driven through the real binary, one case per level: the
// autopilot from the menu's level choice (unlocked, on its page) through the
// garage and the mission's start to the finish tally, with a clean run of
// the length a good driver needs and at least two long jumps; and, from
// level 2 on, a drive with the throttle held and no steering, which must not
// reach the finish, and whose fail panel shows the wrecked car.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress/progress_keys.h"
#include "tests/support/car_in_view.h"
#include "tests/support/driver_process.h"
#include "tests/support/game_harness.h"

namespace {

using nlohmann::json;

const char* const kPages[] = {"LevelPanal", "LevelPanel2", "levelPanel3"};

// Taps from the main menu to level n's button and into the driving scene.
std::vector<std::string> toLevel(int n) {
    GameHarness menu;
    menu.load("GUI");
    std::vector<std::string> cmds = {"prefs set compare " + std::to_string(progress::kLevelCount), "step 1",
                                     "press /Canvas/MainPanel/PlayerModeButton"};
    const std::string button = "/Level" + std::to_string(n);
    for (size_t p = 0; p < std::size(kPages); ++p) {
        if (menu.path("/Canvas/" + std::string(kPages[p]) + button)) {
            cmds.push_back("press /Canvas/" + std::string(kPages[p]) + button);
            break;
        }
        cmds.push_back("press /Canvas/" + std::string(kPages[p]) + "/NextPageButton");
    }
    cmds.insert(cmds.end(), {"until scene=GamePlay 10 scene", "step 1", "prefs get level_number"});
    return cmds;
}

class LevelSet : public testing::TestWithParam<int> {};

TEST_P(LevelSet, TheAutopilotFinishesItCleanlyWithLongJumps) {
    const int n = GetParam();
    std::vector<std::string> cmds = toLevel(n);
    const size_t chosen = cmds.size() - 1;
    cmds.insert(cmds.end(), {"autopilot on", "press /Canvas/CarSelectionPanel/SelectButton",
                             "press /Canvas/MissionDialog/StartButton", "until activeInHierarchy=true 400 get /Canvas/CompletePanel", "run",
                             "get /Canvas/CompletePanel"});
    DriverRun r = runHeadless({}, cmds);
    ASSERT_EQ(r.answers.size(), cmds.size()) << r.stderrText;
    for (size_t i = 0; i < cmds.size(); ++i) ASSERT_TRUE(r.answers[i].value("ok", false)) << cmds[i] << " -> " << r.rawLines[i];
    EXPECT_EQ(r.answers[chosen]["value"], n);  // the menu's choice
    const json& run = r.answers[cmds.size() - 2];
    EXPECT_EQ(r.answers[cmds.size() - 3]["found"], true) << run.dump();  // the tally ran to its end
    EXPECT_EQ(run["level"], n);
    EXPECT_EQ(run["finished"], true) << run.dump();
    EXPECT_EQ(run["fails"], 0) << run.dump();
    EXPECT_EQ(run["resets"], 0) << run.dump();
    const double t = run["time"].get<double>();
    if (n > 0) {
        EXPECT_GE(t, 45) << run.dump();  // the tutorial may be shorter
    }
    EXPECT_LE(t, 150) << run.dump();
    int long_jumps = 0;
    for (const json& j : run["jumps"]) long_jumps += j["air"].get<double>() >= 1.0;
    EXPECT_GE(long_jumps, 2) << run.dump();
    EXPECT_EQ(r.answers.back()["active"], true);
}

TEST_P(LevelSet, HandsOffTheWheelItIsNotFinished) {
    const int n = GetParam();
    if (n < 2) GTEST_SKIP() << "levels 0 and 1 may be finished with the throttle alone";
    std::vector<std::string> cmds = toLevel(n);
    cmds.insert(cmds.end(), {"press /Canvas/CarSelectionPanel/SelectButton", "press /Canvas/MissionDialog/StartButton",
                             "drive 1 0 0", "until activeInHierarchy=true 200 get /Canvas/FailPanel", "run",
                             // The fail panel shows the wrecked car.
                             "step 2", "get /DriveCam", "get #Player!", "field #Player!:Collider.size",
                             "field #Player!:Collider.center", "engine"});
    DriverRun r = runHeadless({}, cmds);
    ASSERT_EQ(r.answers.size(), cmds.size()) << r.stderrText;
    const json* a = &r.answers[cmds.size() - 7];
    const json& run = a[0];
    EXPECT_EQ(run["finished"], false) << run.dump();
    EXPECT_GE(run["fails"].get<int>(), 1) << run.dump();
    expectWreckInView(a[2], a[3], a[4]["value"], a[5]["value"], a[6]["fov"].get<float>());
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelSet, testing::Range(0, progress::kLevelCount),
                         [](const testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
