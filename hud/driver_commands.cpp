// The driver command of the respawn:
//   respawn   puts the car back at the last reset point passed, as the
//             player's R key does; answers the run's `resets`. Refused, with
//             nothing changed, where the key would be (CarRescue::refusal),
//             and outside a scene that has a rescue.

#include <string>
#include <vector>

#include "autopilot/run_tracker.h"
#include "engine/engine.h"
#include "engine/widgets/button.h"
#include "hud/car_rescue.h"
#include "hud/components.h"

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

}  // namespace

rw::DriverCommands hudDriverCommands() { return {{"respawn", respawnCommand}}; }
