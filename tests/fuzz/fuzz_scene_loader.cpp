// Fuzz target: a scene file, staged by the loader against every class of
// the game and, when it is accepted, brought to life and ended again. A
// refusal is fine; a crash, a hang or a sanitizer report is a finding.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "app/register_game.h"
#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/routine_scheduler.h"
#include "engine/scene_loader.h"

namespace {

const rw::ClassRegistry& classes() {
    static rw::ClassRegistry* c = [] {
        auto* r = new rw::ClassRegistry;
        registerAllComponents(*r);
        return r;
    }();
    return *c;
}

// One engine for many inputs (making one costs more than a load), renewed
// now and then so that nothing an input leaves behind piles up.
rw::Engine& engineFor(int run) {
    // Never destroyed at exit: the engine's registries are statics too.
    static rw::Engine* engine = nullptr;
    if (!engine || run % 1000 == 0) {
        delete engine;
        rw::EngineOptions o;
        o.inMemoryStore = true;
        engine = new rw::Engine(o, classes());
    }
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int runs = 0;
    rw::Engine& engine = engineFor(runs++);
    rw::Scene& scene = engine.scene();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    rw::StagedScene staged = rw::stageSceneText(scene, classes(), text, "fuzz.json");
    if (staged.error.empty()) {
        scene.bringToLife(staged.roots);
        // Everything goes, the objects marked to survive loads too.
        for (rw::SceneObject* root : std::vector<rw::SceneObject*>(scene.roots())) scene.destroy(*root);
        scene.flushDestroyed();
        engine.routines().dropOrphans();
    }
    return 0;
}
