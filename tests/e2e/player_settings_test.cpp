// The player's settings file and log file through the real program.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/driver_process.h"

namespace {

// A file that can't be opened gives an empty string, so a missing settings or log file shows up as
// a failed find in the caller, not as an exception.
std::string slurp(const std::string& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(PlayerSettings, SurviveARestartAndADamagedEntryFallsBackWithALogLine) {
    TempDir dir;
    std::string conf = dir.path + "/cfg/settings.conf";
    // Each command gets one answer at its own index, "quit" included: five commands, five answers,
    // so answers[2] belongs to the vsync line. The key name holds a space, which checks that
    // everything after the setting's name is taken as its value.
    DriverRun first = runHeadless({"--config", conf}, {"config set master_volume 0.4", "config set key.nitro Right Shift",
                                                       "config set vsync perhaps", "config get nosuch", "quit"});
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    ASSERT_EQ(first.answers.size(), 5u);
    EXPECT_EQ(first.answers[1]["value"], "Right Shift");
    EXPECT_EQ(first.answers[2]["ok"], false);
    EXPECT_EQ(first.answers[3]["ok"], false);
    // The newline in the pattern pins the end of the entry, so a value with anything after "Right
    // Shift" would not match.
    EXPECT_NE(slurp(conf).find("key.nitro = Right Shift\n"), std::string::npos);

    // A new process on the same file: what it reports for the changed settings has to come from
    // disk. The 0.4 typed above reads back as "0.40", and vsync is still "true" because "perhaps"
    // was refused.
    DriverRun second = runHeadless({"--config", conf}, {"config", "quit"});
    ASSERT_EQ(second.answers.size(), 2u);
    EXPECT_EQ(second.answers[0]["settings"]["master_volume"], "0.40");
    EXPECT_EQ(second.answers[0]["settings"]["key.nitro"], "Right Shift");
    EXPECT_EQ(second.answers[0]["settings"]["vsync"], "true");

    {
        // Appending keeps the entries the first run stored, and the inner scope closes the stream,
        // so both lines are on disk before the third run starts.
        std::ofstream f(conf, std::ios::app);
        f << "music_volume = loud\nwobble = 3\n";
    }
    DriverRun third = runHeadless({"--config", conf}, {"config get music_volume", "config get master_volume", "log"});
    EXPECT_EQ(third.exitCode, 0);
    EXPECT_EQ(third.answers.at(0)["value"], "0.80");
    // One bad entry must not cost the others: music_volume falls back to 0.80 while the stored
    // master_volume survives.
    EXPECT_EQ(third.answers.at(1)["value"], "0.40");
    // dump() gives JSON text, where a quote inside a string is escaped, so the patterns below look
    // for a backslash before each quote.
    std::string lines = third.answers.at(2)["lines"].dump();
    EXPECT_NE(lines.find("music_volume cannot take \\\"loud\\\""), std::string::npos) << lines;
    EXPECT_NE(lines.find("unknown setting \\\"wobble\\\""), std::string::npos) << lines;

    // Headless runs without --config touch no settings file.
    DriverRun plain = runHeadless({}, {"config"});
    EXPECT_EQ(plain.answers.at(0)["file"], "");
}

TEST(PlayerSettings, TheLogFileIsAnnouncedAndRotated) {
    TempDir dir;
    std::string log = dir.path + "/state/rampwright.log";
    // The second run finds the first one's log at the same path. That is what makes the ".1" file
    // checked after the loop.
    for (int i = 0; i < 2; ++i) {
        DriverRun r = runHeadless({"--log-file", log}, {"step 1", "quit"});
        EXPECT_NE(r.stderrText.find("log file " + log), std::string::npos) << r.stderrText;
    }
    EXPECT_NE(slurp(log).find("] Log file " + log), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(log + ".1"));

    // --help says where the window's files go, after the XDG variables.
    const char* old = std::getenv("XDG_STATE_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards old
    // serves only as a null test, telling an unset variable from an empty one.
    std::string saved = old ? old : "";
    setenv("XDG_STATE_HOME", (dir.path + "/xdg-state").c_str(), 1);
    DriverRun help = runHeadless({"--help"}, {});
    // Restored ahead of the checks, since the environment belongs to the whole process and later
    // tests would inherit the temporary path.
    if (old) setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else unsetenv("XDG_STATE_HOME");
    std::string text;
    for (const std::string& l : help.rawLines) text += l + "\n";
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(text.find(dir.path + "/xdg-state/rampwright/rampwright.log"), std::string::npos) << text;
}

}  // namespace

namespace {

// The run's pause, its resume and the settings button answer the player's
// shortcuts as the window's Esc / Start and focus loss use them.
TEST(PlayerSettings, ShortcutsPauseAndResumeARunAndBothScenesOpenTheSettings) {
    DriverRun r = runHeadless({}, {"step 1", "press /Canvas/MainPanel/SettingsButton", "log",
                                   "press /Canvas/MainPanel/PlayerModeButton", "press /Canvas/LevelPanal/Level0",
                                   "until scene=GamePlay 10 scene", "step 1", "press /Canvas/CarSelectionPanel/SelectButton",
                                   "press /Canvas/MissionDialog/StartButton", "step 30", "shortcut back",
                                   "shortcut pause", "get /Canvas/PausePanel", "shortcut pause",
                                   "press /Canvas/PausePanel/SettingsButton", "log", "shortcut back",
                                   "get /Canvas/PausePanel", "engine"});
    // Stops the test on a short run, because the indexes below count commands from 0: "shortcut
    // back" while driving is 10, the first "shortcut pause" 11 and "engine" 18.
    ASSERT_EQ(r.answers.size(), 19u) << r.stderrText;
    EXPECT_EQ(r.answers[1]["ok"], true);
    EXPECT_NE(r.answers[2]["lines"].dump().find("Settings screen opened"), std::string::npos);
    EXPECT_EQ(r.answers[10]["ok"], false);  // nothing to go back from while driving
    EXPECT_EQ(r.answers[11]["ok"], true);
    EXPECT_EQ(r.answers[12]["activeInHierarchy"], true);
    EXPECT_EQ(r.answers[13]["ok"], false);  // the pause button is hidden while paused
    EXPECT_EQ(r.answers[14]["ok"], true);
    EXPECT_NE(r.answers[15]["lines"].dump().find("Settings screen opened"), std::string::npos);
    EXPECT_EQ(r.answers[16]["ok"], true);
    EXPECT_EQ(r.answers[17]["activeInHierarchy"], false);
    // Hiding the panel is not enough to resume: the time scale must be back at 1 too.
    EXPECT_EQ(r.answers[18]["timeScale"], 1);
}

}  // namespace

namespace {

// Esc on the menu: the quit question, its "No", and back from a level page.
TEST(PlayerSettings, BackOnTheMenuAsksToQuitAndLeavesLevelPages) {
    // The first "back" opens the quit panel and the second closes it, hence the same query after
    // each. The third is sent from the level page, with a step after it so that a frame runs
    // before the panels are read.
    DriverRun r = runHeadless({}, {"step 1", "shortcut back", "get /Canvas/QuitPanel", "shortcut back",
                                   "get /Canvas/QuitPanel", "press /Canvas/MainPanel/PlayerModeButton", "step 1",
                                   "shortcut back", "step 1", "get /Canvas/MainPanel", "get /Canvas/LevelPanal"});
    ASSERT_EQ(r.answers.size(), 11u) << r.stderrText;
    EXPECT_EQ(r.answers[2]["active"], true);
    EXPECT_EQ(r.answers[4]["active"], false);
    EXPECT_EQ(r.answers[7]["ok"], true);
    EXPECT_EQ(r.answers[9]["active"], true);
    EXPECT_EQ(r.answers[10]["active"], false);
}

}  // namespace
