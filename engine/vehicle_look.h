#pragma once
// What the window draws and feels of a car and its wheels, without the
// physics that moves them: the physics' wheel and vehicle components offer
// these faces, the renderer and the pad rumble read them, so the window
// builds on no physics. The engine answers the driven car
// (Engine::drivenVehicle) through its physics part.

#include "engine/math.h"

namespace rw {

class SceneObject;

class WheelLook {
public:
    // Where the wheel's shapes are drawn, given the pose of the object they
    // sit on: at the wheel's centre (where the suspension holds it), steered
    // and spinning. False while the wheel is not running.
    virtual bool drawnPose(Vec3 objectPos, Quat objectRot, Vec3& pos, Quat& rot) const = 0;
    virtual bool wheelRunning() const = 0;
    virtual bool onGround() const = 0;
    virtual Vec3 groundPoint() const = 0;
    virtual bool frontWheel() const = 0;

protected:
    ~WheelLook() = default;
};

class VehicleLook {
public:
    static constexpr int kWheels = 4;  // front left, front right, rear left, rear right

    virtual const SceneObject& carObject() const = 0;
    virtual bool drivenByCode() const = 0;  // an autopilot, not the player
    virtual float speedKmh() const = 0;
    virtual Vec3 carVelocity() const = 0;
    virtual bool nitroBurning() const = 0;
    virtual bool handbrakeHeld() const = 0;
    virtual float brakeAmount() const = 0;  // 0 to 1
    // The exhaust, in the car's own frame: the rear of its collider.
    virtual Vec3 exhaustOffset() const = 0;
    virtual const WheelLook* wheelLook(int index) const = 0;  // or nullptr

protected:
    ~VehicleLook() = default;
};

}  // namespace rw
