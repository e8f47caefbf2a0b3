#include "app/register_game.h"

#include "autopilot/components.h"
#include "engine/builtin_components.h"
#include "engine/class_info.h"

void registerAllComponents(rw::ClassRegistry& classes) {
    rw::registerEngineComponents(classes);
    registerAdsComponents(classes);
    registerMenuComponents(classes);
    registerGameplayComponents(classes);
    registerObjectivesComponents(classes);
    registerVehicleComponents(classes);
    registerShowroomComponents(classes);
    registerAutopilotComponents(classes);
}
