// The program's command line: values after the option or joined by "=",
// the window's display options, and the refusals (exit code 2, a message
// that names the option).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/driver_process.h"

namespace {

// code is -1 until a run has exited by itself, a number that no real exit status can have.
struct Outcome {
    int code = -1;
    std::string out;  // stdout and stderr together
};

// env is shell text put before the binary: an input pipe ending in |, variable assignments, or a
// wrapper such as xvfb-run. With none given, "true |" supplies an input that ends at once, so the
// run does not wait on the terminal. The shell reports the status of the last command in a pipe,
// which is the binary, so code is the program's own. args goes through the shell too, so callers
// quote their paths.
Outcome runProgram(const std::string& args, const std::string& env = "") {
    std::string cmd = (env.empty() ? "true |" : env) + " '" + std::string(RW_BINARY) + "' " + args + " 2>&1";
    Outcome o;
    std::FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    // Reads until the program closes its output, and only then calls pclose for the status.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) o.out.append(buf, n);
    int status = pclose(p);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

TEST(CommandLine, ValuesFollowTheOptionOrJoinItAfterAnEqualsSign) {
    for (const char* dt : {"--frame-dt 0.05", "--frame-dt=0.05"}) {
        // One step of 0.05 s must put the clock at 0.05, which shows that both spellings delivered
        // the value. The doubled backslash leaves \n for the shell's printf to turn into a line
        // end.
        Outcome o = runProgram(std::string("--headless ") + dt + " --seed=3 --scene=GUI", "printf 'step 1\\n' |");
        EXPECT_EQ(o.code, 0) << o.out;
        EXPECT_NE(o.out.find("\"time\":0.05"), std::string::npos) << dt << ": " << o.out;
    }
}

TEST(CommandLine, RefusalsNameTheOptionAndExitWithTwo) {
    // The sizes sit one step outside the limits of 320x240 and 16384x16384: 319 wide, 239 high,
    // 16385 wide. --help by itself exits with 0, so a bad value beside it must be refused before
    // help can end the run with success.
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--headless=yes", "--headless takes no value"},
        {"--seed=", "--seed needs a value"},
        {"--seed", "--seed needs a value"},
        {"--resolution 319x240 --help", "--resolution takes WIDTHxHEIGHT"},
        {"--resolution 320x239 --help", "--resolution takes WIDTHxHEIGHT"},
        {"--resolution=16385x900 --help", "--resolution takes WIDTHxHEIGHT"},
        {"--resolution=800 --help", "--resolution takes WIDTHxHEIGHT"},
        {"--headless --fullscreen", "are for the window"},
        {"--headless --resolution=800x600", "are for the window"},
        {"--full-screen", "unknown option --full-screen"},
        {"--language=f --help", "--language takes auto or a language's code"},
        {"--language=fren --help", "--language takes auto or a language's code"},
    };
    for (const Case& c : cases) {
        Outcome o = runProgram(c.args);
        EXPECT_EQ(o.code, 2) << c.args << ": " << o.out;
        EXPECT_NE(o.out.find(c.message), std::string::npos) << c.args << ": " << o.out;
    }
    // The limits themselves are taken.
    for (const char* ok : {"--resolution 320x240 --help", "--resolution=16384x16384 --help", "--windowed --fullscreen --help"})
        EXPECT_EQ(runProgram(ok).code, 0) << ok;
}

// A headless run (tests, tools, scripts) leaves the player's own files
// alone: its progress and runs stay in memory unless --data-dir names a
// folder for them.
TEST(CommandLine, AHeadlessRunWritesNoFileUnlessGivenADataDir) {
    TempDir home;
    // The assignments stand after the pipe, so they apply to the program and not to printf. HOME
    // is the temporary folder, where a file written by default would be found.
    const std::string env = "printf 'prefs set cashin 5\\nstep 30\\n' | HOME='" + home.path +
                            "' XDG_DATA_HOME= XDG_CONFIG_HOME= XDG_STATE_HOME=";
    // Lists regular files only, so a folder left empty does not count as a written file.
    auto filesUnder = [](const std::string& dir) {
        std::string out;
        std::FILE* p = popen(("find '" + dir + "' -type f").c_str(), "r");
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
        return out;
    };
    Outcome o = runProgram("--headless", env);
    EXPECT_EQ(o.code, 0) << o.out;
    EXPECT_EQ(filesUnder(home.path), "") << o.out;
    // The same commands again, now with a folder. This has to follow the first check, since both
    // runs share home and these files would show up there.
    o = runProgram("--headless --data-dir '" + home.path + "/given'", env);
    EXPECT_EQ(o.code, 0) << o.out;
    EXPECT_NE(filesUnder(home.path + "/given").find("prefs"), std::string::npos) << o.out;
}

// The PNG's size from its header (width and height follow the signature
// and the IHDR chunk's length and type).
std::pair<int, int> pngSize(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    // Zeroed first, so a missing or short file gives the size 0x0 instead of stray memory.
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // PNG stores numbers with the high byte first: 800 is 00 00 03 20 in hex, and 3 * 256 + 32 =
    // 800.
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be(16), be(20)};
}

TEST(CommandLine, TheWindowOpensAtTheResolutionAskedForOverTheSettingsFile) {
#ifndef RW_GAME_HAS_WINDOW
    GTEST_SKIP() << "the program is built without its window";
#endif
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xvfb-run";
    TempDir dir;
    // Three different sizes are in play: 640x360 in the file, 1280x720 for the virtual screen and
    // 800x450 on the command line, so the shot's size tells which one won. The unnamed stream
    // closes at the end of this statement, so the file is complete before the program reads it.
    std::ofstream(dir.path + "/settings.conf") << "resolution = 640x360\nfullscreen = true\n";
    std::string shot = dir.path + "/shot.png";
    Outcome o = runProgram("--windowed --resolution=800x450 --data-dir '" + dir.path + "/data' --config '" + dir.path +
                               "/settings.conf' --log-file '" + dir.path + "/log'",
                           "RW_SCREENSHOT='" + shot + "' RW_SCREENSHOT_FRAME=3 xvfb-run -a -s '-screen 0 1280x720x24'");
    ASSERT_EQ(o.code, 0) << o.out;
    EXPECT_EQ(pngSize(shot), std::make_pair(800, 450));
    // Only for this run: the file keeps the player's own choice.
    std::ifstream conf(dir.path + "/settings.conf");
    std::stringstream text;
    text << conf.rdbuf();
    EXPECT_NE(text.str().find("resolution = 640x360"), std::string::npos) << text.str();
}

}  // namespace
