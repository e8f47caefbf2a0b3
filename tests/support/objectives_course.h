#pragma once
// Shared by the objectives and rewarded-video tests: the course fixture
// (a straight track with the stunt car, reset points A at z 20 and B at
// z 40, spikes at z 70, a fail zone at z 100 and the finish at z 130, the
// panels and texts they drive, the ad managers), the store prepared before
// the scene starts, and helpers to put the car somewhere or drive it.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ads/network_b_manager.h"
#include "ads/network_a_manager.h"
#include "engine/engine.h"
#include "engine/physics/rigid_body.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "progress/progress_keys.h"
#include "tests/support/game_harness.h"
#include "vehicle/stunt_car_controller.h"

using Prefs = std::vector<std::pair<std::string, int>>;

inline std::string courseText() {
    std::ifstream in(std::string(RW_TEST_FIXTURES) + "/objectives_course.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline HarnessOptions onPlatform(rw::PlatformKind p) {
    HarnessOptions o;
    o.platform = p;
    return o;
}

class Course {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    // `text`: the course's scene, or a variant of it.
    explicit Course(const Prefs& prefs = {}, HarnessOptions opts = {}, const std::string& text = courseText())
        : h(opts) {
        for (auto& [k, v] : prefs) h.engine().prefs().setInt(k, v);
        EXPECT_EQ(h.loadJson(text, "objectives_course.json"), "");
        h.step(1, kFrame);
        h.takeLog();
    }

    GameHarness h;

    rw::Engine& engine() { return h.engine(); }
    rw::SceneObject& object(const std::string& path) {
        rw::SceneObject* o = h.path(path);
        if (!o) ADD_FAILURE() << "no object at " << path;
        return *o;
    }
    bool shown(const std::string& path) {
        rw::SceneObject* o = h.path(path);
        return o && o->activeSelf();
    }
    rw::SceneObject& car() { return object("/Car"); }
    rw::RigidBody& body() { return *car().component<rw::RigidBody>(); }
    StuntCarController& controller() { return *car().component<StuntCarController>(); }
    int32_t pref(std::string_view key) { return engine().prefs().getInt(key); }
    int32_t coins() { return pref(progress::kCashin); }

    // Puts the car at `z` on the track, heading along +z (or -z), moving at
    // `speed` along its heading.
    void place(float z, float speed = 0, bool backwards = false) {
        car().transform().setPose({0, 0.75f, z}, rw::Quat::euler({0, backwards ? 180.0f : 0.0f, 0}));
        body().setVelocity({0, 0, backwards ? -speed : speed});
        body().setAngularVelocity({});
    }
    // Full throttle until `done` holds or `seconds` of frames have run;
    // returns whether it held.
    bool driveUntil(const std::function<bool()>& done, double seconds = 15) {
        controller().setInput(1, 0, 0, false);
        for (int i = 0; i < int(seconds / kFrame); ++i) {
            h.step(1, kFrame);
            if (done()) return true;
        }
        return false;
    }
    void advance(double seconds) { h.advance(seconds, kFrame); }
};
