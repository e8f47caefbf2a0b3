#pragma once
// Every component class of the game, registered in one place.

namespace rw {
class ClassRegistry;
}

// Engine classes plus every game subsystem's classes.
void registerAllComponents(rw::ClassRegistry& classes);

// One per game folder, each defined in that folder's components.cpp.
void registerMenuComponents(rw::ClassRegistry& classes);
void registerGameplayComponents(rw::ClassRegistry& classes);
void registerObjectivesComponents(rw::ClassRegistry& classes);
void registerVehicleComponents(rw::ClassRegistry& classes);
void registerAdsComponents(rw::ClassRegistry& classes);
void registerShowroomComponents(rw::ClassRegistry& classes);
