#pragma once
// A rigid body on a scene object. The body's colliders are the Collider
// components on its own object and on descendants that have no body of
// their own; together they form one compound shape. The physics world moves
// the object after each step; a pose written by game code (a teleport) is
// picked up before the next step.
//
// Added forces are collected and applied in the next physics step:
// ForceMode::Force changes the velocity by force x step / mass,
// ForceMode::Acceleration by vector x step whatever the mass. A kinematic
// body is not moved by physics and ignores added forces.

#include <cstdint>
#include <vector>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace rw {

enum class ForceMode { Force, Acceleration };

// One solid collider the body touched in the last physics step (a rail, a
// wall, the ground under a car's floor, another body); all the contact
// points with that collider together.
struct BodyContact {
    ObjectRef other;      // the other collider's object
    Vec3 point{};         // world space, the mean of the contact points
    Vec3 normal{0, 1, 0}; // unit, from the other side towards this body
    float impulse = 0;    // newton seconds the step pushed them apart with
    float slideSpeed = 0; // m/s the two surfaces slid past each other
    bool fresh = false;   // they did not touch in the step before
};

class RigidBody : public Component {
    RW_COMPONENT(RigidBody)
public:
    // Linear and angular damping per second, and whether gravity pulls.
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    // Centre of mass in the object's local space (a car's sits low).
    Vec3 centerOfMass{0, 0, 0};

    static void declare(ClassBuilder<RigidBody>& c);

    float mass() const { return mass_; }
    // Refuses a mass that is not a positive finite number (returns false).
    bool setMass(float m);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);

    Vec3 velocity() const { return velocity_; }
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const { return angularVelocity_; }  // radians per second
    void setAngularVelocity(Vec3 w);
    // World-space force or acceleration for the next physics step. Not
    // finite values are dropped.
    void addForce(Vec3 f, ForceMode mode = ForceMode::Force);
    // A world-space force at a world-space point: it also turns the body.
    void addForceAtPosition(Vec3 f, Vec3 point, ForceMode mode = ForceMode::Force);
    // World-space torque (Force) or angular acceleration in radians per
    // second squared (Acceleration).
    void addTorque(Vec3 t, ForceMode mode = ForceMode::Force);
    // Velocity change collected for the next step.
    Vec3 pendingVelocityChange() const { return pendingImpulse_ / mass_; }
    // What the body touched in the last physics step, in the order the
    // simulation found the contacts; empty while it touches nothing solid.
    const std::vector<BodyContact>& contacts() const { return contacts_; }
    // Physics steps whose contacts this body has seen, to tell a new step's
    // report from the one already read.
    uint64_t contactStep() const { return contactStep_; }

protected:
    void activated() override;
    void deactivated() override;

private:
    friend class PhysicsWorld;
    float mass_ = 1;
    bool kinematic_ = false;
    // Mirrors of the simulated state, refreshed after every step; written
    // through to the simulation when game code sets them.
    Vec3 velocity_{};
    Vec3 angularVelocity_{};
    Vec3 pendingImpulse_{};         // newton seconds
    Vec3 pendingAngularImpulse_{};  // newton metre seconds
    Vec3 pendingAngularDv_{};       // radians per second
    int32_t slot_ = -1;  // the physics world's record, while registered
    std::vector<BodyContact> contacts_;
    std::vector<uint64_t> touching_, touchedBefore_;  // the other colliders, by creation order
    uint64_t contactStep_ = 0;
};

}  // namespace rw
