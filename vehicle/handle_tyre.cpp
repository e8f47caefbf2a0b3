/*
 * Applies extra tyre and gravity forces to the car's body. frameStep turns the controller's four
 * wheel flags into a wheel count and an air time, and physicsStep picks its forces from those two
 * values.
 */
#include "vehicle/handle_tyre.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene_object.h"
#include "vehicle/stunt_car_controller.h"

namespace {
constexpr float kLongAir = 0.3f;      // seconds in the air before extra gravity
constexpr float kGripScale = -140;
}

void HandleTyre::declare(rw::ClassBuilder<HandleTyre>& c) {
    c.field("airTime", &HandleTyre::airTime)
        .field("tiresOnGround", &HandleTyre::tiresOnGround)
        .field("xVel", &HandleTyre::xVel)
        .field("tireGrip", &HandleTyre::tireGrip)
        .field("downforce", &HandleTyre::downforce)
        .field("zVel", &HandleTyre::zVel);
}

void HandleTyre::beforeFirstFrame() {
    xVel = 0;
    zVel = 0;
}

void HandleTyre::frameStep() {
    auto* car = object().component<StuntCarController>();
    if (!car) return;
    tiresOnGround = 0;
    for (bool down : {car->groundedRL, car->groundedFL, car->groundedRR, car->groundedFR}) {
        if (!down) continue;
        airTime = 0;
        ++tiresOnGround;
    }
    if (tiresOnGround <= 0) airTime += engine().clock().deltaTime();
}

void HandleTyre::physicsStep() {
    auto* rb = object().component<rw::RigidBody>();
    if (!rb) return;
    rw::Transform& t = transform();
    rw::Vec3 local = t.directionToLocal(rb->velocity());
    xVel = local.x;
    zVel = local.z;
    // For the first 0.3 s off the ground the grip and down force below still act, so a short hop
    // changes nothing.
    if (tiresOnGround <= 0 && !(airTime < kLongAir)) {
        // Long in the air: fall at three times gravity. Exactly 0.3 s adds nothing.
        if (airTime > kLongAir) rb->addForce(engine().physics().gravity() * rb->mass() * 2, rw::ForceMode::Force);
        return;
    }
    const float dt = engine().clock().deltaTime();
    // The negative scale makes the force oppose the slide: 1 m/s to the right at a 0.02 s step
    // gives 2800 N to the left with the default grip.
    rb->addForce(t.right() * xVel * (tireGrip * kGripScale) * dt, rw::ForceMode::Force);
    // Using the absolute speed presses the car down in reverse too; 20 m/s at 0.02 s gives 22000 N
    // by default.
    rb->addForce(t.up() * (-(std::fabs(zVel) * downforce)) * dt, rw::ForceMode::Force);
}
