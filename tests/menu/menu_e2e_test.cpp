// The menu through the real binary, tapped like a player: from the main
// panel to a level, and out through the quit dialog.

#include <gtest/gtest.h>

#include "tests/support/driver_process.h"

namespace {

using nlohmann::json;

// ASSERT leaves just this helper, not the test that called it, so a caller that indexes the
// answers must check the count again. An answer with no "ok" field counts as failed.
void expectAllOk(const DriverRun& r, const std::vector<std::string>& cmds) {
    ASSERT_EQ(r.answers.size(), cmds.size()) << r.stderrText;
    for (size_t i = 0; i < cmds.size(); ++i)
        EXPECT_EQ(r.answers[i].value("ok", false), true) << cmds[i] << " -> " << r.rawLines[i];
}

TEST(MenuEndToEnd, APlayerTapsThroughToLevelZero) {
    TempDir data;
    // The checks below read answers by position, so a command added in the middle shifts their
    // indexes.
    const std::vector<std::string> cmds = {
        "scene",
        "step 1",  // the menu's first frame: its set-up unlocks level 0
        "get /Canvas/Balance/Amount",
        "press /Canvas/MainPanel/PlayerModeButton",
        "press /Canvas/LevelPanal/Level0",
        "prefs get level_number",
        "until scene=GamePlay 10 scene",
        "scene",
        "log",
        "ads calls",
    };
    DriverRun r = runHeadless({"--data-dir", data.path, "--platform", "android"}, cmds);
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    expectAllOk(r, cmds);
    if (r.answers.size() != cmds.size()) return;
    EXPECT_EQ(r.answers[0]["scene"], "GUI");
    EXPECT_EQ(r.answers[2]["text"], "0");
    EXPECT_EQ(r.answers[5]["value"], 0);
    EXPECT_EQ(r.answers[6]["found"], true);
    // About five seconds of bar after the tap.
    EXPECT_NEAR(r.answers[6]["realtime"].get<double>(), 5.0 + 1.0 / 60, 0.05);
    EXPECT_EQ(r.answers[7]["scene"], "GamePlay");
    const json& lines = r.answers[8]["lines"];
    auto at = [&](const char* l) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == l) return int(i);
        return -1;
    };
    // A missing line gives -1, which would pass as earlier than the others. Asserting the first is
    // enough: a missing later line then fails its own comparison.
    ASSERT_GE(at("InDelayy"), 0) << lines.dump();
    EXPECT_LT(at("InDelayy"), at("SBB level"));
    EXPECT_LT(at("SBB level"), at("HBB level"));
    // The ad calls went through the simulated SDKs; the key never shows.
    const std::string calls = r.answers[9].dump();
    // The text is matched with its braces, in the library's sorted key order and without spaces,
    // so a record with any extra field would not match.
    EXPECT_NE(calls.find(R"({"network":"A","op":"load","slot":"banner2"})"), std::string::npos) << calls;
    EXPECT_NE(calls.find(R"({"network":"C","op":"setSdkKey"})"), std::string::npos) << calls;

    // The chosen level outlives the process.
    DriverRun again = runHeadless({"--data-dir", data.path}, {"prefs get level_number", "scene"});
    ASSERT_EQ(again.answers.size(), 2u) << again.stderrText;
    EXPECT_EQ(again.answers[0]["value"], 0);
    EXPECT_EQ(again.answers[1]["scene"], "GUI");
}

TEST(MenuEndToEnd, TheQuitDialogsYesAnswersThenExits) {
    const std::vector<std::string> cmds = {
        "press /Canvas/MainPanel/QuitButton",
        "press /Canvas/QuitPanel/NoButton",
        "get /Canvas/MainPanel",
        "press /Canvas/MainPanel/QuitButton",
        "press /Canvas/QuitPanel/YesButton",
        "scene",  // never answered: the game has quit
    };
    DriverRun r = runHeadless({}, cmds);
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    // One answer fewer than commands, so expectAllOk, which wants one for each, cannot be used
    // here.
    ASSERT_EQ(r.answers.size(), cmds.size() - 1) << r.stderrText;
    for (auto& a : r.answers) EXPECT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(r.answers[2]["active"], true);
}

TEST(MenuEndToEnd, ALockedLevelIsRefused) {
    // 400 frames at 60 a second are about 6.7 s, more than the 5 s the bar needs, so a level
    // started by mistake would have left "GUI" by then.
    DriverRun r = runHeadless({}, {"step 1", "press /Canvas/MainPanel/PlayerModeButton",
                                   "press /Canvas/LevelPanal/Level1", "step 400", "scene"});
    ASSERT_EQ(r.answers.size(), 5u) << r.stderrText;
    EXPECT_EQ(r.answers[2]["ok"], false);
    EXPECT_NE(r.answers[2]["error"].get<std::string>().find("not interactable"), std::string::npos);
    EXPECT_EQ(r.answers[4]["scene"], "GUI");
}

}  // namespace
