#include "app/start_level.h"

#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets/button.h"
#include "progress/progress_keys.h"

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

std::string startLevelDrive(rw::Engine& engine, int level) {
    // The menu's first frames start the ad networks, as they do for a player.
    std::string err = engine.loadSceneNow("GUI");
    if (!err.empty()) return err;
    engine.runFrame(kFrame);
    engine.runFrame(kFrame);
    engine.prefs().setInt(progress::kLevelNumber, level);
    err = engine.loadSceneNow("GamePlay");
    if (!err.empty()) return err;
    engine.runFrame(kFrame);
    err = tap(engine, "/Canvas/CarSelectionPanel/SelectButton");
    if (err.empty()) err = tap(engine, "/Canvas/MissionDialog/StartButton");
    return err;
}
