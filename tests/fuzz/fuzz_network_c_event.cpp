// Fuzz target: an event text from ad network C, delivered by its SDK to the
// game's network C manager, as the SDK does for every event.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/register_game.h"
#include "engine/ads_sdk/ad_networks.h"
#include "engine/ads_sdk/network_c.h"
#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static rw::ClassRegistry* classes = [] {
        auto* c = new rw::ClassRegistry;
        registerAllComponents(*c);
        return c;
    }();
    static rw::Engine* engine = [] {
        rw::EngineOptions o;
        o.inMemoryStore = true;
        auto* e = new rw::Engine(o, *classes);
        rw::StagedScene s = rw::stageSceneText(
            e->scene(), *classes, R"({"objects": [{"name": "AdsC", "components": [{"class": "AdsManagerC"}]}]})",
            "fuzz.json");
        if (!s.error.empty()) std::abort();
        e->scene().bringToLife(s.roots);
        e->runFrame(1.0 / 60);  // the manager's first frame initialises network C
        return e;
    }();
    engine->ads().c().deliverEvent(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
