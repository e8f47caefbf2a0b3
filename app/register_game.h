#pragma once
// Every component class of the game, registered in one place.

namespace rw {
class ClassRegistry;
}

// Engine classes plus every game folder's classes.
void registerAllComponents(rw::ClassRegistry& classes);
