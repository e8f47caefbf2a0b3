#pragma once
// The physics' component classes and its world, for the class registry.

namespace rw {
class ClassRegistry;
void registerPhysics(ClassRegistry& classes);
}  // namespace rw
