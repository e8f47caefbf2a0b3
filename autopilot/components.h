#pragma once
// The component classes of this folder, for the program to register, and
// the driver commands it adds.

#include "engine/driver/driver.h"

namespace rw {
class ClassRegistry;
}

void registerAutopilotComponents(rw::ClassRegistry& classes);

// `autopilot on|off`, `autopilot` and `run`.
rw::DriverCommands autopilotDriverCommands();
