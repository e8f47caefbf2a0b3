#include "engine/physics/physics_world.h"

namespace rw {

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::step(float) { (void)engine_; }

}  // namespace rw
