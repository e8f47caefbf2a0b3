/*
 * Each frame turns the controller's four ground flags into a wheel count and an air time; each
 * physics step picks its forces from the latest of these. A grounded car or a short hop gets grip
 * and down force, a longer flight extra gravity instead.
 */
#include "vehicle/tyre_handling.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene_object.h"
#include "progress/game_facts.h"
#include "vehicle/stunt_car_controller.h"

namespace {
// Seconds in the air before the extra gravity, and how many times gravity it
// adds (assets/game_facts.json).
constexpr float kLongAir = float(facts::kLongAirSeconds);
constexpr float kExtraGravity = float(facts::kExtraGravity);
constexpr float kGripScale = -140;
}

void TyreHandling::declare(rw::ClassBuilder<TyreHandling>& c) {
    c.field("airTime", &TyreHandling::airSeconds_)
        .field("tiresOnGround", &TyreHandling::wheelsOnGround_)
        .field("xVel", &TyreHandling::sidewaysVelocity_)
        .field("tireGrip", &TyreHandling::tireGrip)
        .field("downforce", &TyreHandling::downforce)
        .field("zVel", &TyreHandling::forwardVelocity);
}

void TyreHandling::beforeFirstFrame() {
    sidewaysVelocity_ = 0;
    forwardVelocity = 0;
}

void TyreHandling::frameStep() {
    auto* car = object().component<StuntCarController>();
    // Without a controller the count and air time keep their last values.
    if (!car) return;
    wheelsOnGround_ = 0;
    for (bool down : {car->groundedRearLeft, car->groundedFrontLeft, car->groundedRearRight, car->groundedFrontRight}) {
        if (!down) continue;
        // One wheel down is enough to restart the air time.
        airSeconds_ = 0;
        ++wheelsOnGround_;
    }
    if (wheelsOnGround_ <= 0) airSeconds_ += engine().clock().deltaTime();
}

void TyreHandling::physicsStep() {
    auto* rb = object().component<rw::RigidBody>();
    if (!rb) return;
    rw::Transform& t = transform();
    rw::Vec3 local = t.directionToLocal(rb->velocity());
    sidewaysVelocity_ = local.x;
    forwardVelocity = local.z;
    if (wheelsOnGround_ <= 0 && !(airSeconds_ < kLongAir)) {
        // Long in the air: fall at three times gravity. Exactly 0.3 s adds nothing.
        if (airSeconds_ > kLongAir)
            rb->addForce(engine().physics().gravity() * rb->mass() * kExtraGravity, rw::ForceMode::Force);
        // Grip and down force end here, even at exactly the limit.
        return;
    }
    const float dt = engine().clock().deltaTime();
    // Opposes the slide: 2 sideways at grip 1000 and dt 0.02 gives 2 × -140000 × 0.02 = -5600
    // along the car's right.
    rb->addForce(t.right() * sidewaysVelocity_ * (tireGrip * kGripScale) * dt, rw::ForceMode::Force);
    // The absolute value presses the car down in reverse too, along its own up axis, not the
    // world's.
    rb->addForce(t.up() * (-(std::fabs(forwardVelocity) * downforce)) * dt, rw::ForceMode::Force);
}
