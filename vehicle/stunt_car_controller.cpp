#include "vehicle/stunt_car_controller.h"

#include "engine/engine.h"
#include "engine/physics/chase_camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "progress/scene_names.h"
#include "vehicle/drive_actions.h"
#include "vehicle/tyre_handling.h"

namespace {
constexpr float kPullInRate = 7;      // follow distance per second of game time
constexpr float kPullInStop = 17;     // the pull-in ends at or below this
constexpr float kWideView = 24;       // the view a camera authored nearer than that goes out to
}

void StuntCarController::declare(rw::ClassBuilder<StuntCarController>& c) {
    c.base<rw::VehicleController>();
    c.field("Bostshashka", &StuntCarController::boostEffect_)
        .field("Carshadow", &StuntCarController::shadow_)
        .field("showshadow", &StuntCarController::shadowHidden_)
        .field("camreverser", &StuntCarController::pullingIn)
        .field("speedMult", &StuntCarController::speedMult)
        .field("groundedRL", &StuntCarController::groundedRearLeft)
        .field("groundedFL", &StuntCarController::groundedFrontLeft)
        .field("groundedRR", &StuntCarController::groundedRearRight)
        .field("groundedFR", &StuntCarController::groundedFrontRight)
        .op("camreturn", &StuntCarController::endPullIn);
}

void StuntCarController::endPullIn() { pullingIn = true; }

// The player's controls, while a device feeds the actions (the window):
// only the car being driven takes them.
void StuntCarController::controlsStep() {
    const rw::ActionInput& input = engine().input();
    if (!input.live() || engine().physics().firstRunningVehicle() != this) return;
    rw::RigidBody* rb = body();
    const float forwardSpeed = rb ? rw::dot(rb->velocity(), transform().forward()) : 0.0f;
    const DriveInput in = mapDriveInput(readDriveControls(input), forwardSpeed);
    throttle = in.throttle;
    steer = in.steer;
    brake = in.brake;
    handbrake = in.handbrake;
    nitro = in.nitro;
}

void StuntCarController::startLookups() {
    rw::Scene& scene = engine().scene();
    rw::SceneObject* boost = scene.findWithTag(tags::kBoost);
    boostEffect_ = boost ? boost->ref() : rw::ObjectRef();
    rw::SceneObject* shade = scene.findWithTag(tags::kShadow);
    shadow_ = shade ? shade->ref() : rw::ObjectRef();
    sounds_.prepare(*this);
}

void StuntCarController::frameBegin() {
    if (pullingIn) pullIn();
    shadowStep();
    sounds_.update(*this);
}

void StuntCarController::pullIn() {
    rw::SceneObject* boost = boostEffect_.get();
    rw::SceneObject* effect = boost ? boost->child(0) : nullptr;
    rw::SceneObject* rig = engine().scene().findNamed(cameraObject);
    auto* cam = rig ? rig->component<rw::ChaseCamera>() : nullptr;
    // Missing pieces: nothing this frame, and the request stays.
    if (!effect || !cam) return;
    // Nothing else changes the follow distance: the first pull-in sees the
    // camera as authored.
    if (authoredDistance_ < 0) authoredDistance_ = cam->distance;
    effect->setActive(false);
    // A camera authored nearer than the stop has nothing to pull in: there
    // the request goes out to a wide view, and the next one glides back in
    // to the authored view at the pull-in's rate.
    const bool near = authoredDistance_ < kPullInStop;
    if (near && cam->distance <= authoredDistance_) {
        cam->distance = kWideView;
        pullingIn = false;
        return;
    }
    cam->distance -= kPullInRate * engine().clock().deltaTime();
    rig = engine().scene().findNamed(cameraObject);
    cam = rig ? rig->component<rw::ChaseCamera>() : nullptr;
    if (cam && cam->distance <= (near ? authoredDistance_ : kPullInStop)) pullingIn = false;
}

void StuntCarController::shadowStep() {
    rw::WheelCollider* rl = wheel(rw::WheelSlot::RearLeft);
    rw::WheelCollider* rr = wheel(rw::WheelSlot::RearRight);
    // Before the wheels' first physics step their contact is not known yet:
    // a car standing on the track at the start keeps its shadow.
    if ((rl && !rl->contactKnown() && rl->running()) || (rr && !rr->contactKnown() && rr->running())) return;
    const bool leftDown = rl && rl->isGrounded();
    const bool rightDown = rr && rr->isGrounded();
    rw::SceneObject* shade = shadow_.get();
    if (!leftDown && !rightDown) {
        if (shade) shade->setActive(false);
        shadowHidden_ = true;
    } else if (shadowHidden_ && leftDown) {
        // Only the rear-left wheel brings the shadow back.
        if (shade) shade->setActive(true);
    }
}

float StuntCarController::measureSpeed(float metresPerSecond) {
    return metresPerSecond * 3.6f * float(speedMult);
}

void StuntCarController::wheelGroundQueried(rw::WheelSlot slot, bool hit) {
    switch (slot) {
        case rw::WheelSlot::FrontLeft: groundedFrontLeft = hit; break;
        case rw::WheelSlot::FrontRight: groundedFrontRight = hit; break;
        case rw::WheelSlot::RearLeft: groundedRearLeft = hit; break;
        case rw::WheelSlot::RearRight: groundedRearRight = hit; break;
    }
}

void StuntCarController::carTriggerEntered(const rw::TriggerContact& c) {
    if (!c.other || !c.otherCollider || !c.otherCollider->trigger) return;
    auto* tyre = object().component<TyreHandling>();
    if (!tyre) return;
    if (c.other->tag() == tags::kDownForce)
        tyre->setEnabled(true);
    else if (c.other->tag() == tags::kUpForce)
        tyre->setEnabled(false);
}
