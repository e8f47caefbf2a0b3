#pragma once
// Shared by the gameplay tests: a headless game on the real "GamePlay"
// scene, with the store prepared before the scene starts, and helpers that
// read what the player would see.

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "gameplay/play_game.h"
#include "tests/support/game_harness.h"

using Prefs = std::vector<std::pair<std::string, int>>;

class DrivingScene {
public:
    explicit DrivingScene(HarnessOptions opts = {}) : h_(opts) {}

    GameHarness& h() { return h_; }
    rw::Engine& engine() { return h_.engine(); }

    // Writes the keys, loads "GamePlay" and runs its first frame.
    void start(const Prefs& prefs = {}) {
        for (auto& [k, v] : prefs) engine().prefs().setInt(k, v);
        h_.load("GamePlay");
        h_.step(1);
    }
    // The running controller; a test without one stops here (gtest
    // reports the exception as a failure of the test).
    PlayGame& game() {
        PlayGame* g = h_.scene().latest<PlayGame>();
        if (!g) throw std::runtime_error("no running PlayGame");
        return *g;
    }
    rw::SceneObject& object(const std::string& path) {
        rw::SceneObject* o = h_.path(path);
        EXPECT_NE(o, nullptr) << "no object at " << path;
        return *o;
    }
    bool shown(const std::string& path) {
        rw::SceneObject* o = h_.path(path);
        return o && o->activeSelf();
    }
    // The car models that are active, by index.
    std::vector<int> activeCars() {
        std::vector<int> out;
        for (int k = 0; k < 10; ++k)
            if (shown("/Car" + std::to_string(k))) out.push_back(k);
        return out;
    }
    // The level roots that are active, by index.
    std::vector<int> activeLevels() {
        std::vector<int> out;
        for (int n = 0; n < 15; ++n)
            if (shown("/Level" + std::to_string(n))) out.push_back(n);
        return out;
    }
    void press(const std::string& path) { ASSERT_TRUE(h_.press(path)) << "press " << path; }
    int pref(const char* key) { return engine().prefs().getInt(key); }
    float timeScale() { return engine().clock().timeScale(); }
    float volume() { return engine().listenerVolume(); }

private:
    GameHarness h_;
};

inline const char* kGarage = "/Canvas/CarSelectionPanel";
