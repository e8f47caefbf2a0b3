#pragma once
// The component classes of this folder, for the program to register.

#include "engine/driver/driver.h"

namespace rw {
class ClassRegistry;
}

void registerHudComponents(rw::ClassRegistry& classes);
// `respawn`.
rw::DriverCommands hudDriverCommands();
