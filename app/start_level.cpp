#include "app/start_level.h"

#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "gameplay/mission_start.h"
#include "progress/progress_keys.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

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
    return gameplay::startMission(engine);
}
