// The driver commands of the driving scene's HUD and the garage:
//   respawn       puts the car back at the last reset point passed, as the
//                 player's R key does; answers the run's `resets`. Refused,
//                 with nothing changed, where the key would be
//                 (CarRescue::refusal), and outside a scene that has a rescue.
//   car [MODEL]   the figures of the model shown (or of model MODEL, 0 to 9)
//                 and its stats bars, as the garage shows them. Refused
//                 outside a scene with a garage (the menu) and for a model
//                 that is not one of the garage's.
//   mode [NAME]   the game mode picked (or, with NAME, picks it as the
//                 menu's Game mode panel does, for the next driving scene),
//                 and in a driving scene what the mode shows: the HUD's
//                 target and whether a ghost drives along.

#include <charconv>
#include <string>
#include <vector>

#include "autopilot/run_tracker.h"
#include "engine/driver/driver.h"
#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets/button.h"
#include "gameplay/play_game.h"
#include "hud/car_rescue.h"
#include "hud/car_stats.h"
#include "hud/components.h"
#include "progress/game_mode.h"
#include "progress/progress_keys.h"

namespace {

rw::DriverAnswer respawnCommand(rw::Engine& engine, const std::vector<std::string>& args) {
    if (!args.empty()) throw rw::DriverError("usage: respawn");
    CarRescue* rescue = CarRescue::current(engine);
    if (!rescue) throw rw::DriverError("no respawn in scene " + engine.sceneName());
    std::string why = rescue->refusal();
    if (!why.empty()) throw rw::DriverError("respawn refused: " + why);
    // Through the on-screen button when it is there, so a recorded run holds
    // the tap as it holds the key's.
    if (!rw::pressShortcut(engine, "respawn")) why = rescue->respawn();
    if (!why.empty()) throw rw::DriverError("respawn refused: " + why);
    RunTracker* run = RunTracker::current(engine);
    rw::DriverAnswer a;
    a.set("resets", run ? rw::Value(run->resets()) : rw::Value());
    return a;
}

rw::DriverAnswer modeCommand(rw::Engine& engine, const std::vector<std::string>& args) {
    if (args.size() > 1) throw rw::DriverError("usage: mode [levels|time_trial|free_drive]");
    if (args.size() == 1) {
        progress::GameMode m;
        if (!progress::gameModeFromId(args[0], m))
            throw rw::DriverError("no game mode " + args[0] + " (levels, time_trial, free_drive)");
        progress::setGameMode(engine.prefs(), m);
    }
    const progress::GameMode mode = progress::gameMode(engine.prefs());
    std::vector<rw::Value> ids;
    for (int i = 0; i < progress::kGameModeCount; ++i) ids.emplace_back(std::string(progress::gameModeId(progress::GameMode(i))));
    rw::DriverAnswer a;
    a.set("mode", std::string(progress::gameModeId(mode))).set("name", std::string(progress::gameModeName(mode)));
    a.set("modes", rw::Value(rw::ValueList(std::move(ids))));
    RunTracker* run = RunTracker::current(engine);
    a.set("target", run && run->target() >= 0 ? rw::Value(run->target()) : rw::Value());
    rw::SceneObject* ghost = engine.scene().findNamed("Ghost");
    a.set("ghost", ghost != nullptr && ghost->activeInHierarchy());
    return a;
}

rw::DriverAnswer carCommand(rw::Engine& engine, const std::vector<std::string>& args) {
    if (args.size() > 1) throw rw::DriverError("usage: car [MODEL]");
    PlayGame* game = engine.scene().latest<PlayGame>();
    if (!game) throw rw::DriverError("no garage in scene " + engine.sceneName());
    const std::vector<CarFigures> models = CarStats::garageFigures(*game);
    int model = game->modelShown();
    if (args.size() == 1) {
        const std::string& a = args[0];
        auto [end, ec] = std::from_chars(a.data(), a.data() + a.size(), model);
        if (ec != std::errc() || end != a.data() + a.size() || model < 0 || size_t(model) >= models.size())
            throw rw::DriverError("no car model " + a + " (0 to " + std::to_string(models.size() - 1) + ")");
    }
    const CarFigures& f = models[size_t(model)];
    if (!f.known) throw rw::DriverError("car model " + std::to_string(model) + " has no car controller");
    const CarBars b = carBars(models, size_t(model));
    rw::DriverAnswer bars;
    bars.set("speed", double(b.speed))
        .set("acceleration", double(b.acceleration))
        .set("grip", double(b.grip))
        .set("airControl", double(b.airControl));
    rw::DriverAnswer a;
    a.set("model", model)
        .set("shown", model == game->modelShown())
        .set("owned", model == 0 || engine.prefs().getInt(progress::carKey(model)) == 1)
        .set("mass", double(f.mass))
        .set("engineForce", double(f.engineForce))
        .set("gears", f.gears)
        .set("topSpeed", double(f.topSpeed))
        .set("nitroTopSpeed", double(f.nitroTopSpeed))
        .set("driveWheels", f.driveWheels)
        .set("brakeForce", double(f.brakeForce))
        .set("grip", double(f.grip))
        .set("steerLock", double(f.steerLock))
        .set("steerLockFast", double(f.steerLockFast))
        .set("steerRate", double(f.steerRate))
        .set("airUpright", double(f.airUpright))
        .set("airSpinDamping", double(f.airSpinDamping))
        .set("zeroTo100", double(f.zeroTo100))
        .set("bars", std::move(bars));
    return a;
}

}  // namespace

rw::DriverCommands hudDriverCommands() {
    return {{"respawn", respawnCommand}, {"car", carCommand}, {"mode", modeCommand}};
}
