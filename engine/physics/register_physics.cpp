/*
 * Adds the physics component types to the class registry it is handed; a new physics component
 * needs its own add line here to be included.
 */
#include "engine/builtin_components.h"
#include "engine/class_info.h"
#include "engine/physics/chase_camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/physics/wheel_collider.h"

namespace rw {

void registerPhysicsComponents(ClassRegistry& c) {
    c.add<RigidBody>();
    c.add<Collider>();
    c.add<WheelCollider>();
    c.add<VehicleController>();
    c.add<ChaseCamera>();
}

}  // namespace rw
