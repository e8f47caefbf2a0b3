#pragma once
// Every component class of the game, registered in one place.

namespace rw {
class ClassRegistry;
}

// Engine classes plus every game folder's classes, and the game's input
// actions (vehicle/drive_actions.h).
void registerAllComponents(rw::ClassRegistry& classes);
