#pragma once
// The component classes of this folder, for the program to register.

namespace rw {
class ClassRegistry;
}

void registerHudComponents(rw::ClassRegistry& classes);
