#pragma once
// A headless game for tests: the real component registry, an in-memory
// preference store (or a data directory), the real assets, and frame
// stepping. Scenes can also be staged from inline JSON fixtures.

#include <memory>
#include <string>
#include <string_view>

#include "engine/class_info.h"
#include "engine/engine.h"

namespace rw {
class Component;
class SceneObject;
}

struct HarnessOptions {
    rw::PlatformKind platform = rw::PlatformKind::Desktop;
    bool online = true;
    uint64_t seed = 0;
    std::string dataDir;  // "" = in-memory store
    std::string assetsDir = RW_ASSETS_DIR;
    bool loopbackAudio = false;  // render the mix into memory (see sound_measure.h)
};

class GameHarness {
public:
    explicit GameHarness(HarnessOptions opts = {});
    ~GameHarness();

    rw::Engine& engine() { return *engine_; }
    rw::Scene& scene();

    // Loads an asset scene ("GUI") now; fails the test on error.
    void load(const std::string& name);
    // Loads a scene from inline JSON now; returns the refusal message or "".
    std::string loadJson(std::string_view json, const std::string& source = "fixture");
    // Runs frames of `dt` real seconds.
    void step(int frames = 1, double dt = 1.0 / 60.0);
    void advance(double seconds, double dt = 1.0 / 60.0);

    rw::SceneObject* path(std::string_view p);
    // The component of class T on the object at `p`, or nullptr.
    template <class T>
    T* at(std::string_view p);
    bool press(std::string_view buttonPath);
    // Log lines written since the last call.
    std::vector<std::string> takeLog();

    static rw::ClassRegistry& classes();

private:
    std::unique_ptr<rw::Engine> engine_;
    uint64_t logCursor_ = 0;
};

#include "engine/scene_object.h"

template <class T>
T* GameHarness::at(std::string_view p) {
    rw::SceneObject* o = path(p);
    return o ? o->component<T>() : nullptr;
}
