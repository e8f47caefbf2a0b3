#pragma once
// Shared by the menu tests: a game on the real "GUI" scene, started fresh
// (the ad managers' once-per-process flags cleared), with helpers that read
// the menu's panels and level buttons.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ads/network_c_manager.h"
#include "ads/network_b_manager.h"
#include "ads/network_a_manager.h"
#include "engine/ads_sdk/ad_networks.h"
#include "engine/preference_store.h"
#include "engine/scene_object.h"
#include "engine/widgets/button.h"
#include "tests/support/driver_process.h"
#include "tests/support/game_harness.h"


// The menu's screens, by the object paths of the authored scene.
inline const std::vector<std::string>& menuScreens() {
    static const std::vector<std::string> s = {
        "/Canvas/MainPanel", "/Canvas/QuitPanel", "/Canvas/levels", "/Canvas/LevelPanal",
        "/Canvas/LevelPanel2", "/Canvas/levelPanel3", "/Canvas/LoadingPanel", "/Canvas/MissionsPanel",
        "/Canvas/GameModePanel"};
    return s;
}

// The level button of level i in the authored scene.
inline std::string levelButton(int i) {
    const char* page = i < 5 ? "LevelPanal" : i < 10 ? "LevelPanel2" : "levelPanel3";
    return "/Canvas/" + std::string(page) + "/Level" + std::to_string(i);
}

// An assets directory with the real menu scene and settings, and a stub
// in place of the driving scene: the menu's tests load "GamePlay" without
// depending on what that scene holds. Made once per test process.
inline const std::string& menuAssets() {
    static TempDir dir;
    static const bool made = [] {
        namespace fs = std::filesystem;
        const fs::path real = RW_ASSETS_DIR, out = dir.path;
        fs::create_directories(out / "scenes");
        fs::copy_file(real / "scenes" / "GUI.json", out / "scenes" / "GUI.json");
        fs::copy_file(real / "settings.json", out / "settings.json");
        fs::copy_file(fs::path(RW_TEST_FIXTURES) / "menu_gameplay_stub.json", out / "scenes" / "GamePlay.json");
        return true;
    }();
    (void)made;
    return dir.path;
}

inline HarnessOptions menuOptions(rw::PlatformKind platform = rw::PlatformKind::Desktop) {
    HarnessOptions o;
    o.platform = platform;
    o.assetsDir = menuAssets();
    return o;
}

class MenuGame {
public:
    explicit MenuGame(HarnessOptions opts = menuOptions()) : h_(opts) {}

    GameHarness& h() { return h_; }
    rw::Engine& engine() { return h_.engine(); }

    // Loads "GUI" and runs its first frame (creation and set-up).
    void start() {
        h_.load("GUI");
        h_.step(1);
    }
    bool shown(const std::string& path) {
        rw::SceneObject* o = h_.path(path);
        return o && o->activeSelf();
    }
    // The screens that are shown, in the order of menuScreens().
    std::vector<std::string> shownScreens() {
        std::vector<std::string> out;
        for (auto& s : menuScreens())
            if (shown(s)) out.push_back(s.substr(s.rfind('/') + 1));
        return out;
    }
    bool unlocked(int level) {
        auto* b = h_.at<rw::Button>(levelButton(level));
        rw::SceneObject* lock = h_.path(levelButton(level) + "/Lock");
        EXPECT_TRUE(b && lock);
        if (!b || !lock) return false;
        // Interactable and lock hidden go together; a mix is a fault.
        EXPECT_EQ(b->interactable, !lock->activeSelf()) << "level " << level;
        return b->interactable;
    }
    void press(const std::string& path) { ASSERT_TRUE(h_.press(path)) << "press " << path; }
    int prefs(const char* key) { return engine().prefs().getInt(key); }

private:
    GameHarness h_;
};
