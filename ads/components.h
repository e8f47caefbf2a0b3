#pragma once
// The component classes of this folder, for the program to register.

namespace rw {
class ClassRegistry;
}

void registerAdsComponents(rw::ClassRegistry& classes);
