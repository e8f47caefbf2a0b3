// The player's settings file, the action map it holds, the XDG folders and
// the rotated log file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/action_map.h"
#include "engine/log_file.h"
#include "engine/player_config.h"
#include "engine/rumble_watch.h"
#include "engine/user_dirs.h"

namespace fs = std::filesystem;

namespace {

// The process id and the test's name keep tests running side by side apart. Two of these within
// one test would share a folder, and the second would empty it. The destructor also runs when an
// ASSERT leaves the test early.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("rw_cfg_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// A missing file reads as empty text, so a search in it fails the test instead of throwing.
std::string readAll(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

using rw::ActionMap;
using rw::InputDevice;
using rw::PlayerConfig;
using rw::PlayerSettings;

// A game's actions, as a game defines them at start-up.
const rw::ActionSet& testActions() {
    // Each device has two slots, and "" marks one left empty. The set is static because the
    // configs below are given its address, which has to outlive them.
    static const rw::ActionSet set = [] {
        rw::ActionSet s;
        s.define({"accelerate", "Accelerate", {"Up", "W"}, {"righttrigger", "dpup"}, {}});
        s.define({"brake", "Brake / reverse", {"Down", "S"}, {"lefttrigger", "dpdown"}, {}});
        s.define({"nitro", "Nitro", {"Left Shift", ""}, {"a", ""}, {}});
        s.define({"camera", "Camera", {"C", ""}, {"y", ""}, {"camera"}});
        s.define({"pause", "Pause", {"Escape", "P"}, {"start", ""}, {"pause", "back"}});
        return s;
    }();
    return set;
}

// Compares by name, so that a failed check prints readable actions and not addresses.
std::vector<std::string> names(const std::vector<const rw::ActionDefinition*>& actions) {
    std::vector<std::string> out;
    for (const rw::ActionDefinition* a : actions) out.push_back(a->name);
    return out;
}

TEST(PlayerConfig, EveryEntrySurvivesASaveAndALoad) {
    TempDir dir;
    // The folder "sub" does not exist yet, so save() has to create it.
    std::string path = (dir.path / "sub" / "settings.conf").string();
    PlayerConfig a(path, nullptr, &testActions());
    PlayerSettings& s = a.settings();
    s.width = 1920;
    s.height = 1080;
    s.fullscreen = true;
    s.vsync = false;
    s.quality = rw::RenderQuality::Low;
    s.masterVolume = 0.25f;
    s.effectsVolume = 0.5f;
    s.musicVolume = 0;
    s.showGhost = false;
    s.rumble = false;
    s.pauseOnFocusLoss = false;
    s.language = "de";
    s.controls.bind("nitro", InputDevice::Key, 1, "Right Shift");
    s.controls.bind("camera", InputDevice::Pad, 0, "rightshoulder");
    s.controls.clear("pause", InputDevice::Key, 1);
    ASSERT_EQ(a.save(), "");
    // A finished save leaves no temporary file beside the settings.
    EXPECT_FALSE(fs::exists(path + ".tmp"));

    // A second config on the same path: the file is the only way these values can reach it.
    PlayerConfig b(path, nullptr, &testActions());
    EXPECT_TRUE(b.load());
    EXPECT_EQ(b.settings(), s);
    // Guards the comparison above, which would prove little if the saved values were all defaults.
    EXPECT_NE(b.settings(), PlayerSettings{});
    // The names other parts of the game read.
    EXPECT_EQ(b.get("quality"), "low");
    EXPECT_EQ(b.get("master_volume"), "0.25");
    EXPECT_EQ(b.get("show_ghost"), "false");
    // Only slot 1 was bound, so the default Left Shift stays in slot 0 and is listed first.
    EXPECT_EQ(b.get("key.nitro"), "Left Shift, Right Shift");
    EXPECT_NE(readAll(path).find("resolution = 1920x1080\n"), std::string::npos);
}

TEST(PlayerConfig, DamagedAndUnknownLinesKeepTheirDefaultsAndAreTold) {
    std::vector<std::string> told;
    PlayerConfig c("", [&](const std::string& m) { told.push_back(m); }, &testActions());
    c.fromText("# a comment\n"
               "vsync = false\n"
               "fullscreen = maybe\n"
               "resolution = 12x9000000000\n"
               "master_volume = 1.5\n"
               "music_volume = nan\n"
               "quality = ultra\n"
               "key.accelerate = A, B, C\n"
               "colour = green\n"
               "just words\n"
               "effects_volume = 0.3\n"
               "\xff\xfe = \x01\n");
    // Only the two readable entries are changed from the defaults. Comparing the whole settings
    // then shows that no damaged line altered another field.
    PlayerSettings want = c.defaults();
    want.vsync = false;
    want.effectsVolume = 0.3f;
    EXPECT_EQ(c.settings(), want);
    ASSERT_EQ(told.size(), 9u);
    EXPECT_NE(told[0].find("line 3: fullscreen cannot take \"maybe\"; keeping false"), std::string::npos) << told[0];
    EXPECT_NE(told[6].find("unknown setting \"colour\""), std::string::npos) << told[6];
}

TEST(PlayerConfig, MissingOrUnreadableFilesGiveDefaultsAndAFailedSaveIsTold) {
    TempDir dir;
    PlayerConfig missing((dir.path / "none.conf").string(), nullptr, &testActions());
    // Changed first, to show that load() goes back to the defaults even when it finds no file and
    // returns false.
    missing.settings().vsync = false;
    EXPECT_FALSE(missing.load());
    EXPECT_EQ(missing.settings(), missing.defaults());

    // An ordinary file stands where the settings folder would have to be, so creating the folder
    // fails whatever rights the user running the test has.
    std::ofstream(dir.path / "file") << "x";
    std::vector<std::string> told;
    PlayerConfig blocked((dir.path / "file" / "settings.conf").string(), [&](const std::string& m) { told.push_back(m); }, &testActions());
    EXPECT_NE(blocked.save(), "");
    // The error is returned and also told, once.
    EXPECT_EQ(told.size(), 1u);
}

TEST(PlayerConfig, SetRefusesWhatDoesNotReadAndLeavesTheSettingsAlone) {
    PlayerConfig c("", nullptr, &testActions());
    EXPECT_EQ(c.set("resolution", "800x600"), "");
    EXPECT_EQ(c.settings().width, 800);
    EXPECT_NE(c.set("resolution", "800x"), "");
    EXPECT_NE(c.set("nosuch", "1"), "");
    // Still the earlier value: the refused "800x" had a readable width, but no half of it was
    // kept.
    EXPECT_EQ(c.get("resolution"), "800x600");
    // Spaces around each name are trimmed, while the one inside "Left Ctrl" belongs to the name.
    EXPECT_EQ(c.set("key.brake", " Down , Left Ctrl "), "");
    EXPECT_EQ(c.get("key.brake"), "Down, Left Ctrl");
    // The names come from the config itself, so an entry added later is checked here without
    // changing the test.
    for (const std::string& name : c.entryNames()) EXPECT_NE(c.get(name), "") << name;
}

TEST(PlayerConfig, WindowsLineEndingsLimitsAndLeftOutEntriesReadAsThePlayerMeantThem) {
    std::vector<std::string> told;
    PlayerConfig c("", [&](const std::string& m) { told.push_back(m); }, &testActions());
    // Saved by a Windows editor: each line ends in CR LF.
    c.fromText("resolution = 320x240\r\nvsync = false\r\nmaster_volume = 1.0\r\nmusic_volume = 0\r\n"
               "key.nitro = N\r\n");
    // A CR left on the end of a value would make it unreadable and bring a message for that line.
    EXPECT_TRUE(told.empty()) << ::testing::PrintToString(told);
    EXPECT_EQ(c.settings().width, 320);
    EXPECT_EQ(c.settings().height, 240);
    EXPECT_FALSE(c.settings().vsync);
    EXPECT_EQ(c.settings().masterVolume, 1.0f);
    EXPECT_EQ(c.settings().musicVolume, 0.0f);
    EXPECT_EQ(c.get("key.nitro"), "N");
    // Each limit, at it and just past it.
    const std::pair<const char*, bool> rows[] = {
        {"resolution = 320x240", true},    {"resolution = 319x240", false},  {"resolution = 320x239", false},
        {"resolution = 16384x16384", true}, {"resolution = 16385x720", false}, {"master_volume = 1", true},
        {"master_volume = 1.0001", false}, {"master_volume = 0", true},       {"master_volume = -0.0001", false},
        // A language: auto, or two or three letters with maybe a region; a path or a word is refused.
        {"language = auto", true},         {"language = fr", true},           {"language = fra", true},
        {"language = pt_BR", true},        {"language = f", false},           {"language = fren", false},
        {"language = pt_B", false},        {"language = pt_BRA", false},      {"language = FR", false},
        {"language = ../fr", false},       {"language = Auto", false},
    };
    for (auto [line, reads] : rows) {
        // Splits at the first " = ", which is three characters long. For "language = fr" eq is 8,
        // giving the name "language" and the value "fr".
        const size_t eq = std::string_view(line).find(" = ");
        // A new config for each row, so no row depends on what an earlier one set.
        PlayerConfig one;
        EXPECT_EQ(one.set(std::string(line).substr(0, eq), std::string(line).substr(eq + 3)) == "", reads) << line;
    }
    // A file that leaves an entry out gives it its default, whatever was set before.
    c.fromText("fullscreen = true\n");
    // The first text had set vsync to false, the width to 320 and the nitro key to N. The second
    // names none of them, so each returns to its default.
    EXPECT_TRUE(c.settings().vsync);
    EXPECT_EQ(c.settings().width, PlayerSettings{}.width);
    EXPECT_EQ(c.settings().masterVolume, PlayerSettings{}.masterVolume);
    EXPECT_EQ(c.settings().controls, ActionMap(testActions()));
}

TEST(ActionMap, RemappingMovesAnInputAndLookupFollows) {
    ActionMap m(testActions());
    EXPECT_EQ(names(m.actionsFor(InputDevice::Key, "Up")), std::vector<std::string>{"accelerate"});
    EXPECT_EQ(names(m.actionsFor(InputDevice::Pad, "start")), std::vector<std::string>{"pause"});
    // Empty slots are stored as "", so looking up an empty name must not find the actions that
    // have one.
    EXPECT_TRUE(m.actionsFor(InputDevice::Key, "").empty());

    // A key taken by another action leaves it: one press, one action.
    m.bind("nitro", InputDevice::Key, 0, "Up");
    EXPECT_EQ(names(m.actionsFor(InputDevice::Key, "Up")), std::vector<std::string>{"nitro"});
    // "Up" was in slot 0 of accelerate. That slot is now empty and is left out of the text, so
    // only the second key shows.
    EXPECT_EQ(m.formatSlots("accelerate", InputDevice::Key), "W");
    // Binding replaced what was in nitro's slot 0, so its old key now belongs to no action.
    EXPECT_TRUE(m.actionsFor(InputDevice::Key, "Left Shift").empty());
    // Keys and gamepad inputs are separate spaces of names.
    EXPECT_EQ(names(m.actionsFor(InputDevice::Pad, "a")), std::vector<std::string>{"nitro"});
    m.bind("camera", InputDevice::Pad, 1, "a");
    EXPECT_EQ(names(m.actionsFor(InputDevice::Pad, "a")), std::vector<std::string>{"camera"});
    // The slot that lost its input is emptied in place.
    EXPECT_EQ(m.bindings("nitro", InputDevice::Pad)[0], "");

    // A name that is no action binds nothing and has empty slots.
    m.bind("horn", InputDevice::Key, 0, "H");
    EXPECT_TRUE(m.actionsFor(InputDevice::Key, "H").empty());
    EXPECT_EQ(m.bindings("horn", InputDevice::Key), ActionMap::Slots{});
    // The defaults stay what the action set defined, however many inputs have been rebound.
    EXPECT_EQ(m.defaults(), ActionMap(testActions()));
    EXPECT_NE(m, m.defaults());
    // A gap between two commas and a third name are both refused. Wholly empty text is accepted
    // and means two empty slots.
    EXPECT_FALSE(ActionMap::parseSlots("A, , B"));
    EXPECT_FALSE(ActionMap::parseSlots("A, B, C"));
    EXPECT_EQ(ActionMap::parseSlots(""), ActionMap::Slots{});
    // The comma keys keep their names through the file's ", " lists.
    m.bind("camera", InputDevice::Key, 0, ",");
    m.bind("camera", InputDevice::Key, 1, "Keypad ,");
    // The text in between is ",, Keypad ,", so splitting at every comma would lose both names.
    EXPECT_EQ(ActionMap::parseSlots(m.formatSlots("camera", InputDevice::Key)),
              m.bindings("camera", InputDevice::Key));
}

// Environment variables belong to the whole process, so the fixture puts them back for the tests
// that run after it.
class UserDirs : public ::testing::Test {
protected:
    void SetUp() override {
        // Only variables that are set get saved. TearDown removes all four before restoring, so
        // one that was unset at the start ends up unset again.
        for (const char* v : kVars)
            if (const char* old = std::getenv(v)) saved_.emplace_back(v, old);
    }
    void TearDown() override {
        for (const char* v : kVars) unsetenv(v);
        for (auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
    }
    static constexpr const char* kVars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_PICTURES_DIR"};
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(UserDirs, FollowTheXdgVariablesAndIgnoreRelativeOnes) {
    TempDir dir;
    setenv("HOME", dir.path.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_STATE_HOME");
    unsetenv("XDG_PICTURES_DIR");
    std::string home = dir.path.string();
    EXPECT_EQ(rw::configDir(), home + "/.config/rampwright");
    EXPECT_EQ(rw::stateDir(), home + "/.local/state/rampwright");
    // With neither the variable nor a user-dirs.dirs file, the fallback comes back as given,
    // without the game's folder added.
    EXPECT_EQ(rw::picturesDir("/data"), "/data");

    fs::create_directories(dir.path / ".config");
    // The parser has to skip the comment, strip the quotes and put the home folder in place of
    // $HOME.
    std::ofstream(dir.path / ".config" / "user-dirs.dirs") << "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(rw::picturesDir("/data"), home + "/Bilder/rampwright");

    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    setenv("XDG_STATE_HOME", "relative/state", 1);
    setenv("XDG_PICTURES_DIR", "/pics", 1);
    EXPECT_EQ(rw::configDir(), "/cfg/rampwright");
    // XDG_STATE_HOME holds a relative path, so it is ignored and the folder under home is used.
    EXPECT_EQ(rw::stateDir(), home + "/.local/state/rampwright");
    EXPECT_EQ(rw::picturesDir("/data"), "/pics/rampwright");

    // $HOME on its own, with no path after it, becomes the home folder passed in. A variable the
    // text does not mention gives an empty string.
    EXPECT_EQ(rw::userDirFromText("XDG_PICTURES_DIR=\"$HOME\"\n", "XDG_PICTURES_DIR", "/h"), "/h");
    EXPECT_EQ(rw::userDirFromText("XDG_MUSIC_DIR=\"/m\"\n", "XDG_PICTURES_DIR", "/h"), "");
}

TEST(LogFile, RotatesAtOpenAndWhenFull) {
    TempDir dir;
    std::string path = (dir.path / "logs" / "game.log").string();
    for (int run = 0; run < 5; ++run) {
        // Destroyed at the end of each pass, so every run opens the path afresh. After five runs
        // the file holds run 4, .1 holds run 3, .2 holds run 2 and .3 holds run 1; run 0 has been
        // dropped.
        rw::LogFile f;
        ASSERT_EQ(f.open(path), "");
        f.write("run " + std::to_string(run));
    }
    EXPECT_NE(readAll(path).find("] run 4\n"), std::string::npos);
    EXPECT_NE(readAll(path + ".1").find("run 3"), std::string::npos);
    EXPECT_NE(readAll(path + ".3").find("run 1"), std::string::npos);
    EXPECT_FALSE(fs::exists(path + ".4"));

    rw::LogFile small;
    ASSERT_EQ(small.open(path, 100), "");
    // Twenty lines of at least 23 characters come to well over 460 bytes against a limit of 100,
    // so the file has to rotate several times while it is written.
    for (int i = 0; i < 20; ++i) small.write("a line of some length " + std::to_string(i));
    EXPECT_LE(fs::file_size(path), 200u);
    // Opening alone would have moved run 4 into .1. Finding one of the new lines there shows that
    // a rotation also happened during writing.
    EXPECT_NE(readAll(path + ".1").find("a line"), std::string::npos);
}

}  // namespace

namespace {

// A frame-by-frame trace: velocity, grounded; what rumbles.
TEST(RumbleWatch, LandingsAndCrashesRumbleDrivingDoesNot) {
    const float dt = 1.0f / 60;
    // The watch compares each frame with the one before, so the steps below form one continuous
    // trace and cannot be reordered.
    rw::RumbleWatch w;
    // Steady driving and braking hard (12 m/s per second) stay quiet.
    for (int i = 0; i < 25; ++i) EXPECT_FALSE(w.observe({0, 0, 20.0f - 0.2f * float(i)}, true, dt));
    // A jump: half a second in the air, then down at 8 m/s.
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(w.observe({0, -8.0f * float(i) / 30, 15}, false, dt));
    // The last frame in the air fell at 8 x 29 / 30, about 7.7 m/s, and this one has no vertical
    // speed and is grounded. The 30 frames of flight before it make it a landing.
    rw::Rumble land = w.observe({0, 0, 15}, true, dt);
    EXPECT_TRUE(land);
    EXPECT_GE(land.strength, 0.3f);
    // A hop too short to be a landing, then a wall: 15 m/s gone in a frame.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(w.observe({0, 0, 15}, false, dt));
    // Five frames are about 0.08 s in the air, and the velocity has not changed either, so nothing
    // rumbles.
    EXPECT_FALSE(w.observe({0, 0, 15}, true, dt));
    rw::Rumble crash = w.observe({0, 0, 0}, true, dt);
    EXPECT_TRUE(crash);
    EXPECT_FLOAT_EQ(crash.strength, 1.0f);
    // After a reset (a new car) the first frame compares with nothing.
    w.reset();
    // Compared with the stopped car before it, 0 to 40 m/s in one frame would be a larger jump
    // than the crash above.
    EXPECT_FALSE(w.observe({0, 0, 40}, true, dt));
}

}  // namespace
