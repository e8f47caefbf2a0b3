// The player's settings file and log file through the real program.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/driver_process.h"

namespace {

std::string slurp(const std::string& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(PlayerSettings, SurviveARestartAndADamagedEntryFallsBackWithALogLine) {
    TempDir dir;
    std::string conf = dir.path + "/cfg/settings.conf";
    DriverRun first = runHeadless({"--config", conf}, {"config set master_volume 0.4", "config set key.nitro Right Shift",
                                                       "config set vsync perhaps", "config get nosuch", "quit"});
    ASSERT_EQ(first.exitCode, 0) << first.stderrText;
    ASSERT_EQ(first.answers.size(), 5u);
    EXPECT_EQ(first.answers[1]["value"], "Right Shift");
    EXPECT_EQ(first.answers[2]["ok"], false);
    EXPECT_EQ(first.answers[3]["ok"], false);
    EXPECT_NE(slurp(conf).find("key.nitro = Right Shift\n"), std::string::npos);

    DriverRun second = runHeadless({"--config", conf}, {"config", "quit"});
    ASSERT_EQ(second.answers.size(), 2u);
    EXPECT_EQ(second.answers[0]["settings"]["master_volume"], "0.40");
    EXPECT_EQ(second.answers[0]["settings"]["key.nitro"], "Right Shift");
    EXPECT_EQ(second.answers[0]["settings"]["vsync"], "true");

    {
        std::ofstream f(conf, std::ios::app);
        f << "music_volume = loud\nwobble = 3\n";
    }
    DriverRun third = runHeadless({"--config", conf}, {"config get music_volume", "config get master_volume", "log"});
    EXPECT_EQ(third.exitCode, 0);
    EXPECT_EQ(third.answers.at(0)["value"], "0.80");
    EXPECT_EQ(third.answers.at(1)["value"], "0.40");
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
    for (int i = 0; i < 2; ++i) {
        DriverRun r = runHeadless({"--log-file", log}, {"step 1", "quit"});
        EXPECT_NE(r.stderrText.find("log file " + log), std::string::npos) << r.stderrText;
    }
    EXPECT_NE(slurp(log).find("] Log file " + log), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(log + ".1"));
}

}  // namespace
