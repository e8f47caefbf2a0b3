#pragma once
// A wheel of a vehicle: a ray cast down from the wheel object's position
// (the suspension's top mount) through the suspension and the tyre. It
// belongs to the rigid body of the nearest object up the parent chain, like
// a collider. The vehicle controller sets its drive, brake and steering;
// the physics world applies them with the suspension and tyre friction in
// each step. Ground contact is refreshed every physics step and can be read
// at any time.

#include <cstdint>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/vehicle_look.h"

namespace rw {

class WheelCollider : public Component, public WheelLook {
    RW_COMPONENT(WheelCollider)
public:
    float radius = 0.4f;
    float suspensionRest = 0.35f;  // rest length of the spring
    float suspensionTravel = 0.3f; // how far it may compress
    float stiffness = 40;          // spring rate per kilogram of the car
    float damping = 4;             // damper rate per kilogram of the car
    float friction = 2.5f;         // tyre grip: tyre force limit / load
    float rollInfluence = 0.05f;   // how much cornering force rolls the car
    bool front = false;

    static void declare(ClassBuilder<WheelCollider>& c);

    // Inputs, set by the vehicle controller, applied in the next step.
    void setDriveForce(float newtons) { driveForce_ = std::isfinite(newtons) ? newtons : 0; }
    void setBrakeForce(float newtons) { brakeForce_ = std::isfinite(newtons) && newtons > 0 ? newtons : 0; }
    void setSteerAngle(float degrees) { steerDeg_ = std::isfinite(degrees) ? degrees : 0; }
    float driveForce() const { return driveForce_; }
    float brakeForce() const { return brakeForce_; }
    float steerAngle() const { return steerDeg_; }

    // Live ground contact of the last physics step.
    bool isGrounded() const { return grounded_; }
    // False until the wheel has taken part in a physics step: before that,
    // "not grounded" means "not known yet".
    bool contactKnown() const { return known_; }
    Vec3 contactPoint() const { return contactPoint_; }
    Vec3 contactNormal() const { return contactNormal_; }
    // Current suspension length (rest length when in the air).
    float suspensionLength() const { return suspensionLength_; }

    // The window's face (engine/vehicle_look.h).
    bool drawnPose(Vec3 objectPos, Quat objectRot, Vec3& pos, Quat& rot) const override;
    bool wheelRunning() const override { return running(); }
    bool onGround() const override { return isGrounded(); }
    Vec3 groundPoint() const override { return contactPoint(); }
    bool frontWheel() const override { return front; }
    // Where the wheel's centre is, and its spin about the axle, for drawing.
    Vec3 wheelCenter() const { return center_; }
    float spinDegrees() const { return spinDeg_; }

protected:
    void activated() override;
    void deactivated() override;

private:
    friend class PhysicsWorld;
    float driveForce_ = 0, brakeForce_ = 0, steerDeg_ = 0;
    bool grounded_ = false;
    bool known_ = false;
    Vec3 contactPoint_{}, contactNormal_{0, 1, 0}, center_{};
    float suspensionLength_ = 0, spinDeg_ = 0;
    int32_t slot_ = -1;
};

}  // namespace rw
