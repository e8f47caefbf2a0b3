#pragma once
// The simulated ad networks as an engine part, for the class registry.

namespace rw {
class ClassRegistry;
void registerAdNetworks(ClassRegistry& classes);
}  // namespace rw
