/*
 * Turns a car's input fields into drive, brake and steering values for up to four wheels, plus
 * forces on the body itself. The frame step brings the input into range and eases the steering
 * towards it. The physics step lets a pilot or the game's hook write the input, measures the
 * speed, picks a gear, sets the wheels and ends with anti-roll, nitro and air control. The two
 * steps meet in the public input fields and in steerNow_, which the frame moves and the physics
 * step reads. Between physics steps, speed_ and gear_ hold the last step's result.
 */
#include "engine/physics/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/chase_camera.h"
#include "engine/physics/checked_field.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/collider.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/scene_object.h"
#include "engine/session_tap.h"

namespace rw {

namespace {
constexpr float kRollingResistance = 250;  // newtons per wheel, coasting
}

void VehicleController::declare(ClassBuilder<VehicleController>& c) {
    using detail::atLeast;
    using detail::checkedField;
    c.field("wheelFL", &VehicleController::wheelFL)
        .field("wheelFR", &VehicleController::wheelFR)
        .field("wheelRL", &VehicleController::wheelRL)
        .field("wheelRR", &VehicleController::wheelRR);
    c.custom(checkedField("maxEngineForce", &VehicleController::maxEngineForce, atLeast(0)));
    c.custom(checkedField("maxBrakeForce", &VehicleController::maxBrakeForce, atLeast(0)));
    c.custom(checkedField("handbrakeForce", &VehicleController::handbrakeForce, atLeast(0)));
    c.custom(checkedField("maxSteerAngle", &VehicleController::maxSteerAngle, atLeast(0)));
    c.custom(checkedField("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle, atLeast(0)));
    c.custom(checkedField("steerRate", &VehicleController::steerRate, detail::positive()));
    // Must be above zero because forwardGear divides the speed by a band of this value.
    c.custom(checkedField("topSpeed", &VehicleController::topSpeed, detail::positive()));
    c.custom(checkedField("reverseSpeed", &VehicleController::reverseSpeed, atLeast(0)));
    // A check returns an empty string to accept the value, or the text of the complaint.
    c.custom(detail::checkedField<VehicleController, int32_t>("gears", &VehicleController::gears, [](const int32_t& g) {
        return g >= 1 && g <= 12 ? std::string() : std::string("must be 1 to 12");
    }));
    c.custom(detail::checkedField<VehicleController, std::string>(
        "driveWheels", &VehicleController::driveWheels, [](const std::string& s) {
            return s == "rear" || s == "front" || s == "all" ? std::string()
                                                             : std::string("must be rear, front or all");
        }));
    c.custom(checkedField("antiRoll", &VehicleController::antiRoll, atLeast(0)));
    c.custom(checkedField("nitroForce", &VehicleController::nitroForce, atLeast(0)));
    // May lie below topSpeed: physicsStep takes the larger of the two while nitro is on.
    c.custom(checkedField("nitroTopSpeed", &VehicleController::nitroTopSpeed, atLeast(0)));
    c.custom(checkedField("airUpright", &VehicleController::airUpright, atLeast(0)));
    c.custom(checkedField("airSpinDamping", &VehicleController::airSpinDamping, atLeast(0)));
    c.field("cameraObject", &VehicleController::cameraObject);
    c.field("throttle", &VehicleController::throttle)
        .field("steer", &VehicleController::steer)
        .field("brake", &VehicleController::brake)
        .field("handbrake", &VehicleController::handbrake)
        .field("nitro", &VehicleController::nitro);
}

void VehicleController::setInput(float t, float s, float b, bool n, bool hb) {
    // The finite test comes first because std::clamp would let a NaN through. Infinity also
    // becomes 0, not the end of the range.
    auto clean = [](float x, float lo, float hi) { return std::isfinite(x) ? std::clamp(x, lo, hi) : 0.0f; };
    throttle = clean(t, -1, 1);
    steer = clean(s, -1, 1);
    brake = clean(b, 0, 1);
    nitro = n;
    handbrake = hb;
}

// The order must match kInputNames and the cases of setInputValue, or a recording would put values
// back into the wrong inputs.
VehicleController::InputValues VehicleController::inputValues() const {
    return {throttle, steer, brake, nitro ? 1.0f : 0.0f, handbrake ? 1.0f : 0.0f};
}

void VehicleController::setInputValue(size_t index, float value) {
    if (!std::isfinite(value)) value = 0;
    switch (index) {
        case 0: throttle = value; break;
        case 1: steer = value; break;
        case 2: brake = value; break;
        case 3: nitro = value != 0; break;
        case 4: handbrake = value != 0; break;
        default: break;
    }
}

WheelCollider* VehicleController::wheel(WheelSlot s) const {
    switch (s) {
        case WheelSlot::FrontLeft: return wheelFL.get();
        case WheelSlot::FrontRight: return wheelFR.get();
        case WheelSlot::RearLeft: return wheelRL.get();
        default: return wheelRR.get();
    }
}

RigidBody* VehicleController::body() const { return object().component<RigidBody>(); }

// Looks the object up by name on each call and keeps no pointer. Gives null for an empty name, an
// unknown object or an object without the camera component.
ChaseCamera* VehicleController::chaseCamera() const {
    if (cameraObject.empty()) return nullptr;
    SceneObject* o = engine().scene().findNamed(cameraObject);
    return o ? o->component<ChaseCamera>() : nullptr;
}

int32_t VehicleController::forwardGear(int32_t gears, float top, float speed) {
    const int32_t g = std::max<int32_t>(1, gears);
    // With 5 gears and a top of 160 a band is 32 wide, so 70 km/h gives 1 + 2 = gear 3. At 160 the
    // sum is 6, which the clamp brings back to 5.
    return std::clamp<int32_t>(1 + int32_t(speed / (top / float(g))), 1, g);
}

float VehicleController::gearPull(int32_t gears, int32_t gear) {
    // Falls in equal steps from 1 to 0.5: gear 3 of 5 pulls 1 - 0.5 * 2 / 4 = 0.75. A single gear
    // takes the other branch, since gears - 1 would divide by zero.
    return gears > 1 ? 1.0f - 0.5f * float(gear - 1) / float(gears - 1) : 1.0f;
}

float VehicleController::currentMaxSteer() const {
    // Blends by the share of topSpeed, not of the nitro top. With limits of 30 and 8 degrees, half
    // the top speed allows 19; beyond topSpeed it stays at 8.
    float t = topSpeed > 0 ? clamp01(speed_ / topSpeed) : 0;
    return lerp(maxSteerAngle, highSpeedSteerAngle, t);
}

void VehicleController::beforeFirstFrame() { startLookups(); }

void VehicleController::activated() { engine().physics().vehicleStarted(*this); }
void VehicleController::deactivated() { engine().physics().vehicleStopped(*this); }

void VehicleController::tapInput(InputPoint point) {
    if (SessionTap* tap = engine().sessionTap())
        if (engine().physics().firstRunningVehicle() == this) tap->vehicleInput(*this, point);
}

void VehicleController::frameStep() {
    frameBegin();
    // Input handling: keep the input in range and let the steering follow
    // it at the steering rate, so a tap does not snap the wheels.
    setInput(throttle, steer, brake, nitro, handbrake);
    tapInput(InputPoint::Frame);
    float dt = engine().clock().deltaTime();
    float step = steerRate * dt;
    // Moves by at most one step and never overshoots. At rate 4 and 60 frames a second a step is
    // about 0.067, so centre to full lock takes a quarter of a second.
    steerNow_ += std::clamp(steer - steerNow_, -step, step);
}

void VehicleController::applyAntiRoll(RigidBody& rb, WheelSlot left, WheelSlot right, bool& anyGrounded) {
    WheelCollider* wl = wheel(left);
    WheelCollider* wr = wheel(right);
    // Both contacts are read and reported before the early return below, so the hook runs and the
    // car counts as grounded even when the bar itself is disabled.
    bool gl = wl && wl->isGrounded();
    wheelGroundQueried(left, gl);
    bool gr = wr && wr->isGrounded();
    wheelGroundQueried(right, gr);
    anyGrounded = anyGrounded || gl || gr;
    // A bar needs both wheels: one missing (or switched off) disables it.
    if (!wl || !wr || !wl->running() || !wr->running()) return;
    auto compression = [](const WheelCollider& w, bool grounded) {
        // A wheel in the air counts as uncompressed. The travel test also guards the division
        // below.
        if (!grounded || w.suspensionTravel <= 0) return 0.0f;
        return std::clamp((w.suspensionRest - w.suspensionLength()) / w.suspensionTravel, -1.0f, 1.0f);
    };
    // With rest 0.35 and travel 0.3, lengths of 0.20 and 0.32 give compressions of 0.5 and 0.1. At
    // antiRoll 9000 that makes 3600 newtons, up on the more compressed left side and down on the
    // right.
    float f = (compression(*wl, gl) - compression(*wr, gr)) * antiRoll;
    if (f == 0) return;
    Vec3 up = transform().up();
    if (gl) rb.addForceAtPosition(up * f, wl->object().transform().position());
    if (gr) rb.addForceAtPosition(up * -f, wr->object().transform().position());
}

void VehicleController::setPilot(Component* p) {
    // A component that is not a VehiclePilot clears the pilot, just as nullptr does.
    pilot_ = p && dynamic_cast<VehiclePilot*>(p) ? p->ref() : AnyCompRef{};
}

VehiclePilot* VehicleController::pilot() const {
    Component* c = pilot_.get();
    // A pilot that stops running hands the car back to controlsStep. The reference stays, so it
    // drives again once it runs again.
    return c && c->running() ? dynamic_cast<VehiclePilot*>(c) : nullptr;
}

bool VehicleController::pilotedBy(const Component& c) const {
    const Component* p = pilot_.get();
    return p == &c && p->running();
}

void VehicleController::physicsStep() {
    // The input has to be written before the tap and the gearbox see it. A pilot that reads
    // speed() or gear() here gets the values of the previous step.
    if (VehiclePilot* p = pilot()) p->pilotStep(*this);
    else controlsStep();
    RigidBody* rb = body();
    if (!rb) return;
    tapInput(InputPoint::Physics);
    Transform& t = transform();
    Vec3 v = rb->velocity();
    // The length carries no direction, so speed_ is the same forwards and backwards; tests that
    // need the direction use along.
    speed_ = measureSpeed(v.length());
    const Vec3 fwd = t.forward();
    const float along = dot(v, fwd);  // metres per second, + forwards

    // Gearbox: reverse while backing up under negative throttle, else a
    // gear per equal band of the top speed.
    const int32_t g = std::max<int32_t>(1, gears);
    const float top = nitro ? std::max(nitroTopSpeed, topSpeed) : topSpeed;
    // Negative throttle engages reverse only below 1 m/s forwards. At 5 m/s the forward gear stays
    // and the throttle brakes further down, until the car is slow enough to back up.
    if (throttle < 0 && along < 1.0f)
        gear_ = 0;
    else if (gear_ == 0 && (throttle > 0 || along > 1.0f))
        gear_ = 1;
    // A higher nitro top widens the bands: at 100 km/h with 5 gears, a top of 160 gives gear 4 and
    // a top of 200 gives gear 3, which pulls harder.
    if (gear_ > 0) gear_ = forwardGear(g, top, speed_);

    float engineForce = 0;
    float braking = brake;
    if (gear_ == 0) {
        // The throttle is negative here, and so is the force: full reverse at 9000 gives -5400
        // newtons, until reverseSpeed is reached.
        if (speed_ < reverseSpeed) engineForce = maxEngineForce * 0.6f * throttle;
    } else if (throttle > 0) {
        if (along < -1.0f) {
            braking = std::max(braking, throttle);  // rolling back: brake first
        } else if (speed_ < top) {
            engineForce = maxEngineForce * gearPull(g, gear_) * throttle;
        }
    } else if (throttle < 0) {
        braking = std::max(braking, -throttle);
    }
    // Braking wins over the engine, whether it comes from the brake input or from a throttle
    // against the motion.
    if (braking > 0.01f) engineForce = 0;

    const bool frontDriven = driveWheels != "rear";
    const bool rearDriven = driveWheels != "front";
    // Either 2 or 4, never zero, since one axle at least is driven. The count ignores missing
    // wheels: their share is lost, not passed on to the others.
    const float driven = float((frontDriven ? 2 : 0) + (rearDriven ? 2 : 0));
    const float steerDeg = steerNow_ * currentMaxSteer();
    for (WheelSlot s : {WheelSlot::FrontLeft, WheelSlot::FrontRight, WheelSlot::RearLeft, WheelSlot::RearRight}) {
        WheelCollider* w = wheel(s);
        if (!w) continue;
        const bool front = s == WheelSlot::FrontLeft || s == WheelSlot::FrontRight;
        const bool drivenWheel = front ? frontDriven : rearDriven;
        float drive = drivenWheel ? engineForce / driven : 0;
        float brakeForce = braking * maxBrakeForce;
        if (!front && handbrake) {
            drive = 0;
            brakeForce += handbrakeForce;
        }
        // This also reaches undriven wheels under throttle, such as the front pair of a
        // rear-driven car.
        if (drive == 0 && brakeForce == 0) brakeForce = kRollingResistance;
        w->setDriveForce(drive);
        w->setBrakeForce(brakeForce);
        w->setSteerAngle(front ? steerDeg : 0);
    }

    bool grounded = false;
    applyAntiRoll(*rb, WheelSlot::FrontLeft, WheelSlot::FrontRight, grounded);
    applyAntiRoll(*rb, WheelSlot::RearLeft, WheelSlot::RearRight, grounded);

    // Acts on the body, not through the wheels, so it needs neither throttle nor ground contact.
    if (nitro && speed_ < top) rb->addForce(fwd * nitroForce);

    if (!grounded && !rb->isKinematic()) {
        // In the air: turn gently back upright and calm the spin, so a car
        // that left a ramp a little crooked still lands on its wheels.
        Vec3 up = t.up();
        // The axis that turns the car's up towards the world's. Its length is the sine of the
        // tilt, so the correction fades to nothing as the car comes upright.
        Vec3 axis = cross(up, Vec3::up());
        Vec3 w = rb->angularVelocity();
        rb->addTorque(axis * airUpright - w * airSpinDamping, ForceMode::Acceleration);
    }
}

void VehicleController::triggerEntered(const TriggerContact& c) { carTriggerEntered(c); }

Vec3 VehicleController::carVelocity() const {
    RigidBody* rb = body();
    return rb ? rb->velocity() : Vec3{};
}

Vec3 VehicleController::exhaustOffset() const {
    // Behind the box and a quarter of its height below the centre: a centred box 1.2 high and 4
    // long gives {0, -0.3, -2.1}.
    if (const Collider* c = object().component<Collider>())
        return c->center + Vec3{0, -c->size.y * 0.25f, -c->size.z * 0.5f - 0.1f};
    return {0, 0, -2};
}

const WheelLook* VehicleController::wheelLook(int index) const {
    // Same order as WheelSlot.
    const CompRef<WheelCollider>* wheels[] = {&wheelFL, &wheelFR, &wheelRL, &wheelRR};
    return index >= 0 && index < kWheels ? wheels[index]->get() : nullptr;
}

}  // namespace rw
