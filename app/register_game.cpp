/*
 * Fills one class registry by passing it to the engine's registration function and then to each
 * game folder's, and last defines the game's input actions in the action set that the same
 * registry holds.
 */
#include "app/register_game.h"

#include "ads/components.h"
#include "autopilot/components.h"
#include "engine/setup/engine_parts.h"
#include "engine/class_info.h"
#include "gameplay/components.h"
#include "hud/components.h"
#include "menu/components.h"
#include "objectives/components.h"
#include "showroom/components.h"
#include "vehicle/components.h"
#include "vehicle/drive_actions.h"

// A new folder of components needs its own call here.
void registerAllComponents(rw::ClassRegistry& classes) {
    rw::registerEngineParts(classes);
    registerAdsComponents(classes);
    registerMenuComponents(classes);
    registerGameplayComponents(classes);
    registerObjectivesComponents(classes);
    registerVehicleComponents(classes);
    registerShowroomComponents(classes);
    registerAutopilotComponents(classes);
    registerHudComponents(classes);
    actions::defineGameActions(classes.actions());
}
