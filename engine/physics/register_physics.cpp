/*
 * Registers the physics component classes and a factory for the engine service that owns the
 * world, passes each physics step on to it and looks up the driven vehicle there.
 */
#include "engine/physics/register_physics.h"

#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/engine_service.h"
#include "engine/physics/chase_camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/physics/wheel_collider.h"

namespace rw {

namespace {

// The world steps at the engine's fixed physics steps.
class PhysicsPart : public EngineService {
public:
    // The member is built before this body runs, so attach receives a fully constructed world.
    explicit PhysicsPart(Engine& e) : world_(e) { e.attach(world_); }
    void physicsStep(double dt) override { world_.step(float(dt)); }
    const VehicleLook* drivenVehicle() const override { return world_.firstRunningVehicle(); }

private:
    PhysicsWorld world_;
};

}  // namespace

void registerPhysics(ClassRegistry& c) {
    c.add<RigidBody>();
    c.add<Collider>();
    c.add<WheelCollider>();
    c.add<VehicleController>();
    c.add<ChaseCamera>();
    // Captures nothing: each call builds a separate world for the engine it is given.
    c.provide([](Engine& e) { return std::make_unique<PhysicsPart>(e); });
}

}  // namespace rw
