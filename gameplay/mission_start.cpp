#include "gameplay/mission_start.h"

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets/button.h"

namespace gameplay {

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A player's tap on the button at `path`, then one frame for it to act.
std::string tap(rw::Engine& engine, const char* path) {
    rw::SceneObject* o = engine.scene().findPath(path);
    rw::Button* b = o ? o->component<rw::Button>() : nullptr;
    if (!b || !o->activeInHierarchy() || !b->interactable || !b->press())
        return std::string("the button ") + path + " cannot be pressed";
    engine.runFrame(kFrame);
    return {};
}

}  // namespace

std::string startMission(rw::Engine& engine) {
    if (std::string e = tap(engine, "/Canvas/CarSelectionPanel/SelectButton"); !e.empty()) return e;
    return tap(engine, "/Canvas/MissionDialog/StartButton");
}

}  // namespace gameplay
