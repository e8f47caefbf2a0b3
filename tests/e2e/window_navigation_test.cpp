// A player with a keyboard only, and one with a gamepad only, goes the
// whole way through the window: the menu, a level, the garage, a drive, the
// pause panel, the settings screen, back to the run, and home. The window
// runs under Xvfb with its scripted input (RW_WINDOW_EVENTS: keys, or a
// virtual pad's buttons and axes) and a fixed frame step; the game's log
// says what the inputs reached.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/driver_process.h"

namespace {

// One tenth of a second of game time per frame: the loading bar's five
// seconds take 50 frames.
constexpr const char* kFrameDt = "0.1";

struct Press {
    int frame;
    // "key:Return" and "pad:a" are a press: down at the frame, up two
    // frames later; anything else is one scripted event ("down:Up",
    // "padaxis:righttrigger:1").
    std::string event;
};

std::string script(const std::vector<Press>& presses) {
    std::string out;
    auto add = [&](int frame, const std::string& e) { out += (out.empty() ? "" : ",") + std::to_string(frame) + ":" + e; };
    for (const Press& p : presses) {
        if (p.event.rfind("key:", 0) == 0) {
            add(p.frame, "down:" + p.event.substr(4));
            add(p.frame + 2, "up:" + p.event.substr(4));
        } else if (p.event.rfind("pad:", 0) == 0) {
            add(p.frame, "paddown:" + p.event.substr(4));
            add(p.frame + 2, "padup:" + p.event.substr(4));
        } else {
            add(p.frame, p.event);
        }
    }
    return out;
}

std::string slurp(const std::string& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A program built with its window, and Xvfb to open it on.
bool haveXvfb() {
#ifndef RW_GAME_HAS_WINDOW
    return false;
#endif
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// Runs the window for `frames` frames with these inputs; the log's text.
std::string playWindow(const TempDir& dir, const std::vector<Press>& presses, int frames) {
    std::ofstream(dir.path + "/settings.conf") << "resolution = 640x360\n";
    std::string cmd = "RW_FRAME_DT=" + std::string(kFrameDt) + " RW_SCREENSHOT='" + dir.path +
                      "/end.png' RW_SCREENSHOT_FRAME=" + std::to_string(frames) + " RW_WINDOW_EVENTS='" +
                      script(presses) + "' xvfb-run -a -s '-screen 0 1280x720x24' '" + RW_BINARY + "' --data-dir '" +
                      dir.path + "/data' --config '" + dir.path + "/settings.conf' --log-file '" + dir.path +
                      "/game.log' >'" + dir.path + "/out.txt' 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << slurp(dir.path + "/out.txt");
    return slurp(dir.path + "/game.log");
}

// The lines the whole path writes, in order.
void expectThePath(const std::string& log) {
    const char* lines[] = {"SBB level",  // the level page's level button
                           "HBB level",  // the loading bar's end: the driving scene
                           "HBB gameplay",  // the mission dialog's start
                           "Carponsettt",   // driven as far as the first reset point
                           "Pauseee", "Settings screen opened", "Settings screen closed",
                           "HBB Bresume",  // back to the run
                           "Pauseee",
                           "HBB BM"};  // home
    size_t at = 0;
    for (const char* line : lines) {
        size_t found = log.find(std::string("] ") + line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "no \"" << line << "\" after the steps before it in:\n" << log;
        at = found + 1;
    }
}

TEST(WindowNavigation, KeyboardAloneTakesThePlayerThroughTheGameAndBack) {
    if (!haveXvfb()) GTEST_SKIP() << "needs the window and xvfb-run";
    TempDir dir;
    // Return presses the focused button; each screen opens on its main one
    // (Play, the first level, Choose car, Start, Resume).
    std::vector<Press> keys = {
        {5, "key:Return"},    // Play: the level page
        {10, "key:Return"},   // level 1
        {66, "key:Return"},   // the garage: Choose car
        {70, "key:Return"},   // the mission dialog: Start
        {74, "down:Up"},       // drive
        {160, "up:Up"},
        {162, "key:Escape"},  // pause: Resume, Restart, Settings, Home
        {166, "key:Down"},
        {169, "key:Down"},
        {172, "key:Space"},   // Settings
        {177, "key:Escape"},  // closes the settings screen
        {181, "key:Escape"},  // resumes
        {185, "key:Escape"},  // pauses again
        {189, "key:Tab"},
        {192, "key:Tab"},
        {195, "key:Tab"},
        {198, "key:Return"},  // Home
    };
    expectThePath(playWindow(dir, keys, 205));
}

TEST(WindowNavigation, GamepadAloneTakesThePlayerThroughTheGameAndBack) {
    if (!haveXvfb()) GTEST_SKIP() << "needs the window and xvfb-run";
    TempDir dir;
    std::vector<Press> pad = {
        {5, "pad:a"},     // Play
        {10, "pad:a"},    // level 1
        {66, "pad:a"},    // Choose car
        {70, "pad:a"},    // Start
        {74, "padaxis:righttrigger:1"},  // drive
        {160, "padaxis:righttrigger:0"},
        {162, "pad:start"},  // pause
        {166, "pad:dpdown"},
        {169, "pad:dpdown"},
        {172, "pad:a"},   // Settings
        {177, "pad:b"},   // closes the settings screen
        {181, "pad:b"},   // Resume (the pause panel's back)
        {185, "pad:start"},  // pauses again
        {189, "padaxis:lefty:1"},  // the stick: one step per push
        {191, "padaxis:lefty:0"},
        {192, "padaxis:lefty:1"},
        {194, "padaxis:lefty:0"},
        {195, "pad:dpdown"},
        {198, "pad:a"},   // Home
    };
    std::string log = playWindow(dir, pad, 205);
    EXPECT_NE(log.find("Gamepad connected"), std::string::npos) << log;
    expectThePath(log);
}

// The track editor by the keyboard alone and by the pad alone: opened from
// the menu, two pieces added from the palette, the focus moved to the
// track's pieces (one picked) and back, a third piece added after the
// picked one, closed; then the tracks page opened and closed.
void expectTheEditorPath(const std::string& log) {
    const char* lines[] = {"Track editor opened on my-track",
                           "Track editor: added straight as piece 0",
                           "Track editor: added curve as piece 1",
                           "Track editor: added straight as piece 1",  // after piece 0, picked in the track's panel
                           "Track editor closed",
                           "My tracks opened: 0 tracks",
                           "My tracks closed"};
    size_t at = 0;
    for (const char* line : lines) {
        size_t found = log.find(std::string("] ") + line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "no \"" << line << "\" after the steps before it in:\n" << log;
        at = found + 1;
    }
}

TEST(WindowNavigation, KeyboardAloneBuildsInTheTrackEditor) {
    if (!haveXvfb()) GTEST_SKIP() << "needs the window and xvfb-run";
    TempDir dir;
    std::vector<Press> keys = {
        {5, "key:E"},                              // the editor, the palette focused
        {10, "key:Space"},                         // straight
        {14, "key:Down"},     {18, "key:Return"},  // curve
        {22, "key:PageDown"},                      // the track's pieces
        {26, "key:Space"},                         // piece 0
        {30, "key:PageUp"},                        // the palette again
        {34, "key:Space"},                         // straight, after piece 0
        {38, "key:Escape"},                        // closed
        {42, "key:T"},                             // the tracks page
        {46, "key:Escape"},
    };
    expectTheEditorPath(playWindow(dir, keys, 52));
}

TEST(WindowNavigation, GamepadAloneBuildsInTheTrackEditor) {
    if (!haveXvfb()) GTEST_SKIP() << "needs the window and xvfb-run";
    TempDir dir;
    std::vector<Press> pad = {
        {5, "pad:y"},   // the editor, the palette focused
        {10, "pad:a"},  // straight
        {14, "pad:dpdown"},
        {18, "pad:a"},              // curve
        {22, "pad:rightshoulder"},  // the track's pieces
        {26, "pad:a"},              // piece 0
        {30, "pad:leftshoulder"},   // the palette again
        {34, "pad:a"},              // straight, after piece 0
        {38, "pad:b"},              // closed
        {42, "pad:x"},              // the tracks page
        {46, "pad:b"},
    };
    expectTheEditorPath(playWindow(dir, pad, 52));
}

}  // namespace
