#pragma once
// The component classes of this folder, for the program to register, and
// its driver commands.

#include "engine/driver/driver.h"

namespace rw {
class ClassRegistry;
}

void registerHudComponents(rw::ClassRegistry& classes);
// `respawn` and `car`.
rw::DriverCommands hudDriverCommands();
