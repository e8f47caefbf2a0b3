// The driving scene through the real binary and the driver protocol, as a
// player goes: tap level 0 in the menu, land in the garage, buy the second
// car, confirm it, start the mission and drive to the finish; the choice
// is still there when the game is started again.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/driver_process.h"

namespace {

using nlohmann::json;

size_t indexOf(const std::vector<std::string>& cmds, const std::string& c) {
    for (size_t i = 0; i < cmds.size(); ++i)
        if (cmds[i] == c) return i;
    ADD_FAILURE() << "no command " << c;
    return 0;
}

TEST(GameplayEndToEnd, FromTheMenuThroughTheGarageToTheFinishOfLevelZero) {
    TempDir data;
    const std::vector<std::string> cmds = {
        "prefs set cashin 1700",
        "step 1",
        "press /Canvas/MainPanel/PlayerModeButton",
        "press /Canvas/LevelPanal/Level0",
        "until scene=GamePlay 10 scene",
        "step 1",  // the driving scene's first frame
        "scene",
        "get /Canvas/MissionDialog",
        "get /Canvas/Balance/Amount",
        "press /Canvas/CarSelectionPanel/NextButton",
        "step 1",
        "get /Canvas/CarSelectionPanel/BuyButton/CashRequired",
        "press /Canvas/CarSelectionPanel/BuyButton",
        "get /Canvas/Balance/Amount",
        "press /Canvas/CarSelectionPanel/SelectButton",
        "prefs get MNum",
        "press /Canvas/MissionDialog/StartButton",
        "drive 1 0 0",
        "advance 30",  // the jump is flown in slow motion
        "get /Car1",
        "log",
    };
    DriverRun r = runHeadless({"--data-dir", data.path}, cmds);
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    ASSERT_EQ(r.answers.size(), cmds.size()) << r.stderrText;
    for (size_t i = 0; i < cmds.size(); ++i)
        EXPECT_EQ(r.answers[i].value("ok", false), true) << cmds[i] << " -> " << r.rawLines[i];
    EXPECT_EQ(r.answers[indexOf(cmds, "scene")]["scene"], "GamePlay");
    EXPECT_EQ(r.answers[indexOf(cmds, "get /Canvas/MissionDialog")]["active"], true);
    EXPECT_EQ(r.answers[8]["text"], " 1700");
    EXPECT_EQ(r.answers[11]["text"], " 1500");
    EXPECT_EQ(r.answers[13]["text"], " 200");
    EXPECT_EQ(r.answers[indexOf(cmds, "prefs get MNum")]["value"], 1);
    EXPECT_EQ(r.answers[indexOf(cmds, "drive 1 0 0")]["car"], "/Car1");
    const json& car = r.answers[indexOf(cmds, "get /Car1")];
    // Level 0 ends at x = 520 with its wall 80 m on; the car is stopped there.
    EXPECT_GT(car["worldPosition"][0].get<double>(), 505.0) << car.dump();
    EXPECT_NEAR(car["worldPosition"][2].get<double>(), 0.0, 7.0) << car.dump();
    const auto& lines = r.answers.back()["lines"];
    EXPECT_NE(std::find(lines.begin(), lines.end(), "HBB gameplay"), lines.end());

    // Started again: the bought car is still the one in the garage.
    DriverRun again = runHeadless({"--data-dir", data.path},
                                  {"load GamePlay", "step 1", "get /Car1", "get /Car0", "prefs get car1"});
    ASSERT_EQ(again.answers.size(), 5u) << again.stderrText;
    EXPECT_EQ(again.answers[2]["active"], true);
    EXPECT_EQ(again.answers[3]["active"], false);
    EXPECT_EQ(again.answers[4]["value"], 1);
}

}  // namespace
