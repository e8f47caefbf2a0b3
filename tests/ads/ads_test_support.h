/*
 * Builds a small game around the ad managers and compares the SDK calls they make with expected
 * lists. AdsGame loads the scene text from managersScene and runs one frame, so the managers'
 * first-frame work is already recorded when a test begins. Tests then act on a manager and read
 * calls() and log(), both of which take what has gathered since the last read. A test that wants
 * only its own effects therefore drains them first, usually through settle().
 */
#pragma once
// Shared by the ad tests: a game holding the three ad managers on scene
// objects of their own (as the menu scene authors them), started fresh,
// and readable forms of the SDK call records.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ads/network_c_manager.h"
#include "ads/network_b_manager.h"
#include "ads/network_a_manager.h"
#include "engine/ads_sdk/ad_networks.h"
#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "tests/support/game_harness.h"

using Calls = std::vector<rw::AdCall>;

inline rw::AdCall A(const char* op, const char* slot, const char* position = "") {
    return {"A", op, slot, "", position};
}
inline rw::AdCall B(const char* op, const char* placement = "", const char* position = "") {
    return {"B", op, "", placement, position};
}
inline rw::AdCall C(const char* op) { return {"C", op, "", "", ""}; }

// Gives a failed comparison a compact form: a banner show at the top reads "[ A:show:banner1@top
// ]", and an empty list reads "[ ]".
inline std::string describe(const Calls& calls) {
    std::ostringstream s;
    s << "[";
    for (auto& c : calls) {
        s << " " << c.network << ":" << c.op;
        if (!c.slot.empty()) s << ":" << c.slot;
        if (!c.placement.empty()) s << ":" << c.placement;
        if (!c.position.empty()) s << "@" << c.position;
    }
    return s.str() + " ]";
}

// Order and repetition count, because the two vectors are compared whole.
inline ::testing::AssertionResult sameCalls(const Calls& got, const Calls& want) {
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n  got:  " << describe(got) << "\n  want: " << describe(want);
}

// Which managers the fixture scene carries.
struct Managers {
    bool a = true, b = true, c = true;
};

inline std::string managersScene(Managers m) {
    std::string s = R"({"objects": [)";
    std::vector<std::string> objs;
    if (m.a)
        objs.push_back(R"({"name": "AdsManagerTwo", "components": [{"class": "AdsManagerTwo",
            "Banner_ID": "unit-b1", "Banner_ID2": "unit-b2", "Interstitial_ID": "unit-i1",
            "Interstitial_ID2": "unit-i2", "Rewarded_ID": "unit-r"}]})");
    if (m.b) objs.push_back(R"({"name": "AdsManagerN", "components": [{"class": "AdsManagerN", "_veltoid": "game-1"}]})");
    if (m.c) objs.push_back(R"({"name": "AdsManagerC", "components": [{"class": "AdsManagerC"}]})");
    objs.push_back(R"({"name": "Stage"})");
    // The comma goes before every object but the first, so leaving out any manager still gives
    // valid JSON.
    for (size_t i = 0; i < objs.size(); ++i) s += (i ? "," : "") + objs[i];
    return s + "]}";
}

class AdsGame {
public:
    explicit AdsGame(rw::PlatformKind platform = rw::PlatformKind::Android, Managers m = {})
        : h_(options(platform)) {
        std::string err = h_.loadJson(managersScene(m));
        EXPECT_EQ(err, "");
        h_.step(1);
    }

    GameHarness& h() { return h_; }
    rw::Engine& engine() { return h_.engine(); }
    rw::AdNetworks& ads() { return engine().ads(); }
    Calls calls() { return ads().takeCalls(); }
    std::vector<std::string> log() { return h_.takeLog(); }
    // Finds the newest manager on every call, so after a second scene load this may be a different
    // object; it must exist, since the pointer is dereferenced unchecked.
    NetworkAManager& a() { return *h_.scene().latest<NetworkAManager>(); }
    NetworkBManager& b() { return *h_.scene().latest<NetworkBManager>(); }
    NetworkCManager& c() { return *h_.scene().latest<NetworkCManager>(); }
    // Lets the network A preloads arrive, then forgets what came before.
    void settle(double seconds = 1.5) {
        h_.advance(seconds);
        // The results are dropped on purpose: reading them is what empties the records.
        calls();
        log();
    }

private:
    static HarnessOptions options(rw::PlatformKind p) {
        HarnessOptions o;
        o.platform = p;
        return o;
    }
    GameHarness h_;
};
