/*
 * Registers wheels with the physics world while they are active, checks their tuning values and
 * works out the pose in which a wheel is drawn.
 */
#include "engine/physics/wheel_collider.h"

#include "engine/engine.h"
#include "engine/physics/checked_field.h"
#include "engine/physics/physics_world.h"

namespace rw {

void WheelCollider::declare(ClassBuilder<WheelCollider>& c) {
    using detail::atLeast;
    using detail::checkedField;
    c.custom(checkedField("radius", &WheelCollider::radius, detail::positive()));
    c.custom(checkedField("suspensionRest", &WheelCollider::suspensionRest, atLeast(0)));
    c.custom(checkedField("suspensionTravel", &WheelCollider::suspensionTravel, atLeast(0)));
    c.custom(checkedField("stiffness", &WheelCollider::stiffness, atLeast(0)));
    c.custom(checkedField("damping", &WheelCollider::damping, atLeast(0)));
    c.custom(checkedField("friction", &WheelCollider::friction, atLeast(0)));
    c.custom(checkedField("rollInfluence", &WheelCollider::rollInfluence, atLeast(0)));
    c.field("front", &WheelCollider::front);
}

void WheelCollider::activated() { engine().physics().wheelActivated(*this); }
void WheelCollider::deactivated() { engine().physics().wheelDeactivated(*this); }

bool WheelCollider::drawnPose(Vec3 objectPos, Quat objectRot, Vec3& pos, Quat& rot) const {
    if (!running()) return false;
    // Before the first physics step the centre is not known yet, so the wheel hangs below its
    // mount by the suspension length instead.
    pos = contactKnown() ? wheelCenter() : objectPos - objectRot * Vec3::up() * suspensionLength();
    // Steering comes before spin in the product, so the axle turns with the steering and the wheel
    // rolls about the turned axle.
    rot = objectRot * Quat::axisAngle(Vec3::up(), steerAngle()) * Quat::axisAngle(Vec3::right(), spinDegrees());
    return true;
}

}  // namespace rw
