// The track editor's screen driven as the window drives it, through a
// scripted set of controls: the buttons, list rows and sliders it draws are
// seen and "clicked" by their labels, keys and gamepad buttons pressed by
// name. A track is built by clicks, broken and mended with the gamepad's
// undo, proved, saved, watched from the tracks page, driven from it to the
// finish (the completion panel as a player's track has it) and driven again
// through the scene's own restart. Every text it draws is in the player's
// language.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "autopilot/autopilot.h"
#include "editor/track_editor.h"
#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/scene_object.h"
#include "engine/translations.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "playertracks/track_session.h"
#include "replays/run_recorder.h"
#include "replays/tracked_run_watch.h"
#include "tests/support/game_harness.h"

namespace {

namespace fs = std::filesystem;
using Mode = editor::TrackEditor::Mode;

// The window's controls as a script: what is "clicked" or pressed this
// frame, and everything drawn.
struct ScriptedUi : rw::ScreenUi {
    std::set<std::string> click, keys;
    std::map<std::string, float> slide;
    bool ctrl = false;
    std::vector<std::string> seen;

    void panel(const std::string& title, float, float, float, float) override { seen.push_back("panel " + title); }
    void endPanel() override {}
    void text(const std::string& line, bool warning) override { seen.push_back((warning ? "! " : "") + line); }
    bool button(const std::string& label, bool enabled) override {
        seen.push_back("button " + label + (enabled ? "" : " (off)"));
        return enabled && click.count(label);
    }
    bool selectable(const std::string& label, bool, bool warning) override {
        seen.push_back("row " + label + (warning ? " (marked)" : ""));
        return click.count(label) > 0;
    }
    bool slider(const std::string& label, float& value, float lo, float hi) override {
        seen.push_back("slider " + label);
        auto it = slide.find(label);
        if (it == slide.end()) return false;
        value = std::clamp(it->second, lo, hi);
        return true;
    }
    bool checkbox(const std::string& label, bool& value) override {
        seen.push_back("check " + label);
        if (!click.count(label)) return false;
        value = !value;
        return true;
    }
    void sameLine() override {}
    void separator() override {}
    bool pressed(const std::string& input) override { return keys.count(input) > 0; }
    bool ctrlHeld() override { return ctrl; }
    bool sceneDrag(float&, float&) override { return false; }
    float sceneWheel() override { return 0; }

    bool saw(const std::string& what) const { return std::find(seen.begin(), seen.end(), what) != seen.end(); }
    bool sawStarting(const std::string& what) const {
        return std::any_of(seen.begin(), seen.end(), [&](const std::string& s) { return s.rfind(what, 0) == 0; });
    }
};

struct EditorGame {
    EditorGame()
        : dir(fs::temp_directory_path() / ("rw_editor_" + std::to_string(::getpid()))),
          h(options(dir.string())),
          recorder(h.engine(), watch, dir.string()),
          screen(std::make_shared<playertracks::TrackSession>(dir.string(), &recorder)) {
        h.engine().setSessionTap(&recorder);
        h.load("GUI");
    }
    ~EditorGame() {
        h.engine().setSessionTap(nullptr);
        fs::remove_all(dir);
    }
    static HarnessOptions options(const std::string& d) {
        fs::remove_all(d);
        fs::create_directories(d);
        HarnessOptions o;
        o.dataDir = d;
        return o;
    }
    // One drawn frame of the window: the game's frame, then the screen.
    ScriptedUi& frame(std::set<std::string> click = {}, std::set<std::string> keys = {}, bool ctrl = false,
                      std::map<std::string, float> slide = {}) {
        h.step(1);
        ui = ScriptedUi{};
        ui.click = std::move(click), ui.keys = std::move(keys), ui.ctrl = ctrl, ui.slide = std::move(slide);
        screen.beforeDraw(h.engine());
        screen.draw(h.engine(), ui);
        return ui;
    }
    std::string text(const char* path) {
        rw::SceneObject* o = h.path(path);
        rw::Text* t = o ? o->component<rw::Text>() : nullptr;
        return t ? t->text : "";
    }

    fs::path dir;
    GameHarness h;
    replays::TrackedRunWatch watch;
    replays::RunRecorder recorder;
    editor::TrackEditor screen;
    ScriptedUi ui;
};

// Palette clicks, in order: each piece goes after the selected one.
const char* kClicks[] = {"straight", "straight", "jump",  "straight", "reset", "curve",    "straight", "table", "straight",
                         "reset",    "spikes",   "wall",  "straight", "reset", "slope",    "straight", "finish"};

TEST(EditorScreen, ATrackBuiltByClicksIsProvedSavedWatchedAndDrivenFromItsPage) {
    EditorGame g;
    // From the menu into the editor.
    ASSERT_TRUE(g.frame().saw("button Track editor"));
    g.frame({"Track editor"});
    ASSERT_EQ(g.screen.mode(), Mode::Editing);
    for (const char* type : kClicks) g.frame({type});
    std::set<std::string> types(std::begin(kClicks), std::end(kClicks));
    EXPECT_GE(types.size(), 8u);
    ScriptedUi& ui = g.frame();
    ASSERT_TRUE(ui.saw("row 16 finish")) << ui.seen.size();
    ASSERT_TRUE(ui.sawStarting("The kit's checks pass"));
    EXPECT_TRUE(ui.saw("button Prove it"));

    // Up to the jump by keys; a gap too long for its slowest speed is
    // marked on its row; the gamepad's undo mends it, Ctrl+Y and Ctrl+Z walk it.
    for (int k = 0; k < 14; ++k) g.frame({}, {"Up"});
    ASSERT_EQ(g.screen.selected(), 2);
    g.frame({}, {}, false, {{"span", 40}});
    EXPECT_TRUE(g.frame().saw("row 2 jump ! (marked)"));
    EXPECT_FALSE(g.ui.saw("button Prove it"));
    g.frame({}, {"pad:Y"});
    EXPECT_TRUE(g.frame().saw("row 2 jump"));
    g.frame({}, {"Y"}, true);
    EXPECT_TRUE(g.frame().saw("row 2 jump ! (marked)"));
    g.frame({}, {"Z"}, true);
    EXPECT_TRUE(g.frame().saw("button Prove it"));
    // Delete removes the selected piece, undo puts it back.
    g.frame({}, {"Delete"});
    EXPECT_TRUE(g.frame().saw("row 15 finish"));
    g.frame({}, {"pad:Y"});
    EXPECT_TRUE(g.frame().saw("row 16 finish"));
    // The gamepad's X walks the views.
    g.frame({}, {"pad:X"});
    EXPECT_TRUE(g.frame().saw("button View: whole track"));
    g.frame({}, {"pad:X"});
    EXPECT_TRUE(g.frame().saw("button View: car height"));

    g.frame({"Prove it"});
    ASSERT_EQ(g.screen.status().rfind("Proven", 0), 0u) << g.screen.status();
    g.frame({"Save"});
    ASSERT_EQ(g.screen.status().rfind("Saved, proven", 0), 0u) << g.screen.status();
    g.frame({"My tracks"});
    ASSERT_EQ(g.screen.mode(), Mode::Tracks);
    ASSERT_TRUE(g.frame().saw("button Watch proof my-track")) << g.screen.status();

    // The proof's replay, played in the game's frames, reproduces its run
    // and comes back to the page.
    g.frame({"Watch proof my-track"});
    ASSERT_EQ(g.screen.mode(), Mode::Watching) << g.screen.status();
    for (int f = 0; f < 60 * 120 && g.screen.mode() == Mode::Watching; ++f) g.frame();
    EXPECT_EQ(g.screen.mode(), Mode::Tracks);
    EXPECT_EQ(g.screen.status(), "");
    EXPECT_EQ(g.h.engine().prefs().getInt("level_number"), 0);

    // Driven from the page to the finish: the completion panel offers what
    // a player's track has, and its coins go back when the drive is left.
    const int coins = g.h.engine().prefs().getInt("cashin");
    g.frame({"Drive my-track"});
    ASSERT_EQ(g.screen.mode(), Mode::TrackDrive);
    ASSERT_NE(g.h.path("/PlayerTrack"), nullptr);
    Autopilot::current(g.h.engine())->setOn(true);
    rw::SceneObject* panel = g.h.path("/Canvas/CompletePanel");
    for (int f = 0; f < 60 * 120 && !(panel && panel->activeInHierarchy()); ++f) g.frame();
    ASSERT_TRUE(panel && panel->activeInHierarchy());
    for (int f = 0; f < 120; ++f) g.frame();
    EXPECT_EQ(g.text("/Canvas/CompletePanel/Title"), "Track complete");
    EXPECT_EQ(g.text("/Canvas/CompletePanel/NextButton/Label"), "My tracks");
    EXPECT_FALSE(g.h.path("/Canvas/CompletePanel/VideoButton")->activeInHierarchy());
    // Its Next: back to the tracks page, the finish's coins taken back.
    ASSERT_TRUE(g.h.path("/Canvas/CompletePanel/NextButton")->component<rw::Button>()->press());
    for (int f = 0; f < 3; ++f) g.frame();
    EXPECT_EQ(g.screen.mode(), Mode::Tracks);
    EXPECT_EQ(g.h.engine().prefs().getInt("cashin"), coins);
    // A restart of the driving scene (as its retry and replay buttons do)
    // loads it bare: the track is laid into it again.
    g.frame({"Drive my-track"});
    ASSERT_EQ(g.screen.mode(), Mode::TrackDrive);
    g.h.engine().loadScene("GamePlay");
    for (int f = 0; f < 3; ++f) g.frame();
    EXPECT_EQ(g.screen.mode(), Mode::TrackDrive);
    EXPECT_NE(g.h.path("/PlayerTrack"), nullptr);
    g.frame({}, {"F6"});
    EXPECT_EQ(g.screen.mode(), Mode::Tracks);
    EXPECT_TRUE(g.frame().saw("button Watch best my-track"));
    g.frame({}, {"pad:Back"});
    EXPECT_EQ(g.screen.mode(), Mode::Closed);
}

// The same steps in English and in French: the menu's entry, the editor, a
// test drive, a piece the kit refuses (its row, its finding), a saved
// draft, the tracks page with the refused draft on it. Each French
// text differs from its English one unless nothing in it is a word (a
// number, the track's name).
TEST(EditorScreen, EveryTextItDrawsIsInThePlayersLanguage) {
    auto walk = [](const std::string& language) {
        rw::bindTranslations("rampwright", RW_LOCALE_DIR);
        EXPECT_EQ(rw::useLanguage(language), language);
        auto tr = [](const char* english) { return rw::translate(english); };
        std::vector<std::string> seen;
        {
            EditorGame g;
            auto keep = [&](const ScriptedUi& ui) { seen.insert(seen.end(), ui.seen.begin(), ui.seen.end()); };
            keep(g.frame());
            g.frame({tr("Track editor")});
            for (const char* type : {"straight", "straight", "jump", "straight", "finish"}) g.frame({tr(type)});
            keep(g.frame());
            g.frame({tr("Test drive")});
            EXPECT_EQ(g.screen.mode(), Mode::Driving) << g.screen.status();
            keep(g.frame());
            g.frame({}, {"F6"});
            g.frame({"2 " + tr("jump")});
            g.frame({}, {}, false, {{tr("span"), 40}});
            keep(g.frame());
            g.frame({tr("Save")});
            keep(g.frame());
            g.frame({tr("My tracks")});
            keep(g.frame());
        }
        rw::useLanguage("en");
        return seen;
    };
    const std::vector<std::string> en = walk("en"), fr = walk("fr");
    ASSERT_EQ(en.size(), fr.size());
    EXPECT_GT(en.size(), 60u);
    auto hasWords = [](std::string s) {
        for (const char* what :
             {"panel ", "button ", "row ", "slider ", "check ", "! ", "(off)", "(marked)", "my-track"})
            for (size_t at; (at = s.find(what)) != std::string::npos;) s.erase(at, std::strlen(what));
        return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c); });
    };
    for (size_t i = 0; i < en.size(); ++i) {
        if (hasWords(en[i])) {
            EXPECT_NE(en[i], fr[i]) << "not translated: " << en[i];
        }
    }
    // A piece's kit finding, in French.
    EXPECT_TRUE(std::any_of(fr.begin(), fr.end(),
                            [](const std::string& s) { return s.rfind("! élément 2 : saut : à ", 0) == 0; }))
        << [&] {
               std::string all;
               for (const std::string& s : fr) all += s + "\n";
               return all;
           }();
}

}  // namespace
