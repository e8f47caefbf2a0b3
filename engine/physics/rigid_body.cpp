/*
 * Holds a body's settings and gathers the pushes that game code gives it between physics steps.
 * Setters store the value here first and notify the physics world only while slot_ is
 * non-negative, so a body can be set up before it is registered. Forces and torques never touch
 * the velocity here; they add up in the pending sums that the world, a friend class, can read.
 */
#include "engine/physics/rigid_body.h"

#include <string>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/physics/checked_field.h"
#include "engine/physics/physics_world.h"
#include "engine/scene_object.h"

namespace rw {

void RigidBody::declare(ClassBuilder<RigidBody>& c) {
    c.custom(FieldInfo{"mass", FieldKind::Float, {},
                       [](const Component& x) { return Value(double(static_cast<const RigidBody&>(x).mass())); },
                       [](Component& x, const Value& v) -> std::string {
                           double d;
                           if (!v.number(d)) return "expected a number";
                           // NaN fails both range comparisons, so only the isfinite test stops it.
                           if (!std::isfinite(d) || d <= 0 || d > 1e9)
                               return "mass must be a positive number of kilograms (got " + std::to_string(d) + ")";
                           static_cast<RigidBody&>(x).setMass(float(d));
                           return {};
                       }});
    c.property("kinematic", &RigidBody::isKinematic, &RigidBody::setKinematic);
    c.custom(detail::checkedField("drag", &RigidBody::drag, detail::atLeast(0)));
    c.custom(detail::checkedField("angularDrag", &RigidBody::angularDrag, detail::atLeast(0)));
    c.field("useGravity", &RigidBody::useGravity);
    c.field("centerOfMass", &RigidBody::centerOfMass);
}

bool RigidBody::setMass(float m) {
    if (!std::isfinite(m) || m <= 0) return false;
    if (m == mass_) return true;
    mass_ = m;
    if (slot_ >= 0) engine().physics().bodyPropertiesChanged(*this);
    return true;
}

void RigidBody::setKinematic(bool on) {
    if (on == kinematic_) return;
    kinematic_ = on;
    if (on) {
        velocity_ = angularVelocity_ = Vec3{};
        // Drops pushes gathered while dynamic, which could otherwise still be waiting when the
        // body stops being kinematic.
        pendingImpulse_ = pendingAngularImpulse_ = pendingAngularDv_ = Vec3{};
    }
    if (slot_ >= 0) engine().physics().bodyPropertiesChanged(*this);
}

void RigidBody::setVelocity(Vec3 v) {
    if (!v.finite()) return;
    velocity_ = v;
    if (slot_ >= 0) engine().physics().bodyVelocityWritten(*this);
}

void RigidBody::setAngularVelocity(Vec3 w) {
    if (!w.finite()) return;
    angularVelocity_ = w;
    if (slot_ >= 0) engine().physics().bodyVelocityWritten(*this);
}

void RigidBody::addForce(Vec3 f, ForceMode mode) {
    if (!f.finite() || kinematic_) return;
    const float step = GameClock::kPhysicsStep;
    // The sum is an impulse that is later divided by mass, so an acceleration is multiplied by
    // mass first: 10 on a 2 kg body stores 20 x step, which gives back 10 x step.
    pendingImpulse_ += mode == ForceMode::Force ? f * step : f * (step * mass_);
}

void RigidBody::addForceAtPosition(Vec3 f, Vec3 point, ForceMode mode) {
    if (!f.finite() || !point.finite() || kinematic_) return;
    addForce(f, mode);
    // The lever arm starts at the centre of mass in world space; a force exactly there gives a
    // zero arm and no turn.
    Vec3 r = point - transform().pointToWorld(centerOfMass);
    Vec3 torque = cross(r, mode == ForceMode::Force ? f : f * mass_);
    pendingAngularImpulse_ += torque * GameClock::kPhysicsStep;
}

void RigidBody::addTorque(Vec3 t, ForceMode mode) {
    if (!t.finite() || kinematic_) return;
    const float step = GameClock::kPhysicsStep;
    if (mode == ForceMode::Force)
        pendingAngularImpulse_ += t * step;
    else
        pendingAngularDv_ += t * step;
}

void RigidBody::activated() { engine().physics().bodyActivated(*this); }
void RigidBody::deactivated() { engine().physics().bodyDeactivated(*this); }

}  // namespace rw
