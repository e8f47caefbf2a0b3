#pragma once
// Registers the engine's own component classes (widgets, visuals, physics).

namespace rw {

class ClassRegistry;

void registerEngineComponents(ClassRegistry& classes);
// Defined by the physics layer.
void registerPhysicsComponents(ClassRegistry& classes);

}  // namespace rw
