#pragma once
// The vehicle controller: one per car, on the object with the car's rigid
// body. It turns throttle, brake, steering, handbrake and nitro input into
// wheel forces: an engine force through a simple automatic gearbox up to a
// top speed (and a slower reverse), brakes, speed-sensitive steering, an
// anti-roll bar per axle and a little air control so jumps land upright.
//
// Input comes from code (the fields below), the driver's `drive` command or
// the window's keyboard and gamepad. A game may derive from this class; the
// protected virtual hooks mark the points of the cycle where its additions
// run.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/vehicle_look.h"

namespace rw {

class ChaseCamera;
class RigidBody;
class WheelCollider;
enum class InputPoint;

enum class WheelSlot { FrontLeft, FrontRight, RearLeft, RearRight };
class VehicleController;

// Code that drives a car in place of the player's controls (an autopilot):
// a component that the car asks for its input at the start of each of its
// physics steps, in place of the game's reading of the player's controls.
class VehiclePilot {
public:
    virtual void pilotStep(VehicleController& car) = 0;

protected:
    ~VehiclePilot() = default;
};

class VehicleController : public Component, public VehicleLook {
    RW_COMPONENT(VehicleController)
public:
    CompRef<WheelCollider> wheelFL, wheelFR, wheelRL, wheelRR;

    // Tuning.
    float maxEngineForce = 9000;      // newtons at the driven wheels, first gear
    float maxBrakeForce = 5000;       // per wheel
    float handbrakeForce = 9000;      // per rear wheel
    float maxSteerAngle = 30;         // degrees, at standstill
    float highSpeedSteerAngle = 8;    // degrees, at top speed
    float steerRate = 4;              // full steering travels per second
    float topSpeed = 160;             // km/h
    float reverseSpeed = 40;          // km/h
    int32_t gears = 5;
    std::string driveWheels = "rear"; // "rear", "front" or "all"
    float antiRoll = 9000;            // newtons per unit of travel difference
    float nitroForce = 9000;          // newtons along the car's forward
    float nitroTopSpeed = 200;        // km/h while nitro is on
    float airUpright = 6;             // turn rate towards upright in the air
    float airSpinDamping = 1.5f;      // damping of spin in the air, per second
    // Name of the object that carries the car's chase camera.
    std::string cameraObject = "DriveCam";

    // Input.
    float throttle = 0;  // -1 (reverse) to 1
    float steer = 0;     // -1 (left) to 1 (right)
    float brake = 0;     // 0 to 1
    bool handbrake = false;
    bool nitro = false;

    static void declare(ClassBuilder<VehicleController>& c);

    // Sets all input at once, clamped to its range.
    void setInput(float throttle, float steer, float brake, bool nitro, bool handbrake = false);
    // The input as named values, in this order (a button reads 0 or 1):
    // what a recording of a run keeps and puts back, so it names no field.
    static constexpr std::array<std::string_view, 5> kInputNames{"throttle", "steer", "brake", "nitro", "handbrake"};
    using InputValues = std::array<float, kInputNames.size()>;
    InputValues inputValues() const;
    // Sets input `index` of kInputNames as given (a button is on when not
    // 0; a value that is not finite reads 0), so a recording puts back
    // exactly what it kept; an index past them changes nothing.
    void setInputValue(size_t index, float value);
    // The speed as this controller measures it (km/h for a plain car).
    float speed() const { return speed_; }

    // The window's face (engine/vehicle_look.h).
    const SceneObject& carObject() const override { return object(); }
    bool drivenByCode() const override { return pilot() != nullptr; }
    float speedKmh() const override { return speed(); }
    Vec3 carVelocity() const override;
    bool nitroBurning() const override { return nitro; }
    bool handbrakeHeld() const override { return handbrake; }
    float brakeAmount() const override { return brake; }
    Vec3 exhaustOffset() const override;
    const WheelLook* wheelLook(int index) const override;
    int32_t gear() const { return gear_; }  // 0 = reverse, 1.. forward
    // The automatic gearbox going forwards: the gear of `gears` it picks at
    // `speed` (km/h) below a top speed of `top`, one per equal band of it,
    // and the share of the engine force that gear pulls (first gear all of
    // it, the top gear half).
    static int32_t forwardGear(int32_t gears, float top, float speed);
    static float gearPull(int32_t gears, int32_t gear);
    float steerAngle() const { return steerNow_ * currentMaxSteer(); }
    WheelCollider* wheel(WheelSlot s) const;
    RigidBody* body() const;
    // The chase camera on the object named `cameraObject`, if any.
    ChaseCamera* chaseCamera() const;
    // `pilot` (a component that is a VehiclePilot, or nullptr) drives the
    // car from now on, while it runs.
    void setPilot(Component* pilot);
    VehiclePilot* pilot() const;
    // Whether the pilot `c` drives it now: pilot() == &c, without the cast.
    bool pilotedBy(const Component& c) const;

protected:
    void beforeFirstFrame() override;
    void activated() override;
    void deactivated() override;
    void frameStep() override;
    void physicsStep() override;
    void triggerEntered(const TriggerContact& c) override;

    // Hooks for a game's additions.
    // When the controller starts, before its first frame.
    virtual void startLookups() {}
    // Start of the per-frame update, before input handling.
    virtual void frameBegin() {}
    // Start of each physics step that no pilot drives: the game's reading
    // of the player's controls into the input.
    virtual void controlsStep() {}
    // The speed used by the engine, gearbox and displays, from the body's
    // speed in metres per second.
    virtual float measureSpeed(float metresPerSecond) { return metresPerSecond * 3.6f; }
    // The anti-roll computation asks each wheel for ground contact, in the
    // order front-left, front-right, rear-left, rear-right.
    virtual void wheelGroundQueried(WheelSlot, bool) {}
    // A collider of the car entered a trigger volume.
    virtual void carTriggerEntered(const TriggerContact&) {}

private:
    // The active car shows its input to the session tap, which records it
    // or, playing a run back, replaces it.
    void tapInput(InputPoint point);
    float currentMaxSteer() const;
    void applyAntiRoll(RigidBody& rb, WheelSlot left, WheelSlot right, bool& anyGrounded);

    AnyCompRef pilot_;
    float speed_ = 0;
    float steerNow_ = 0;
    int32_t gear_ = 1;
};

}  // namespace rw
