// The autopilot finishes level 0 through the real binary: from the menu's
// level choice, the loading bar, the garage's confirm and the mission's
// start to the finish tally and the completion panel, switched on by the
// driver's command or by --autopilot, with no hand on the controls. The run
// figures say what the drive was: a clean run over the jumps and the
// nitro pickup.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/driver_process.h"

namespace {

using nlohmann::json;

struct Case {
    const char* name;
    std::vector<std::string> args;
    bool commandSwitchesItOn;
};

TEST(AutopilotLevelZero, DrivesFromTheMenusLevelChoiceToTheFinishTally) {
    const Case cases[] = {{"autopilot on", {}, true}, {"--autopilot", {"--autopilot"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> cmds = {"step 1", "press /Canvas/MainPanel/PlayerModeButton",
                                         "press /Canvas/LevelPanal/Level0", "until scene=GamePlay 10 scene", "step 1"};
        if (c.commandSwitchesItOn) cmds.push_back("autopilot on");
        const size_t before = cmds.size();
        cmds.insert(cmds.end(), {"autopilot", "press /Canvas/CarSelectionPanel/SelectButton",
                                 "press /Canvas/MissionDialog/StartButton", "until activeInHierarchy=true 150 get /Canvas/CompletePanel", "run",
                                 "autopilot", "log", "get /Canvas/CompletePanel", "prefs get level_number"});
        std::vector<std::string> args = {"--seed", "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        DriverRun r = runHeadless(args, cmds);
        ASSERT_EQ(r.answers.size(), cmds.size()) << r.stderrText;
        for (size_t i = 0; i < cmds.size(); ++i) EXPECT_TRUE(r.answers[i].value("ok", false)) << cmds[i] << " -> " << r.rawLines[i];

        const json& waiting = r.answers[before];  // in the garage, before the mission
        EXPECT_EQ(waiting["on"], true);
        EXPECT_EQ(waiting["level"], 0);
        EXPECT_LT(waiting["progress"].get<double>(), 0.02);
        EXPECT_EQ(r.answers[before + 3]["found"], true);

        const json& run = r.answers[before + 4];
        EXPECT_EQ(run["level"], 0);
        EXPECT_EQ(run["finished"], true);
        EXPECT_EQ(run["fails"], 0);
        EXPECT_EQ(run["resets"], 0);
        EXPECT_EQ(run["nitro"], 1);
        EXPECT_GT(run["time"].get<double>(), 10);
        EXPECT_LE(run["time"].get<double>(), 150);
        EXPECT_NEAR(run["distance"].get<double>(), 691, 15);  // the finish zone stops the car short of 700
        bool longJump = false;
        for (const json& j : run["jumps"]) longJump = longJump || j["air"].get<double>() >= 1.0;
        EXPECT_TRUE(longJump) << run.dump();
        EXPECT_GE(run["airtime"].get<double>(), 1.0);

        EXPECT_GT(r.answers[before + 5]["progress"].get<double>(), 0.95);
        const json& lines = r.answers[before + 6]["lines"];
        EXPECT_NE(std::find(lines.begin(), lines.end(), "SBB DS"), lines.end());  // the completion panel's ad placement
        EXPECT_EQ(r.answers[before + 7]["active"], true);
        EXPECT_EQ(r.answers[before + 8]["value"], 1);
    }
}

}  // namespace
