/*
 * Measures a run by polling the scene in each physics step. physicsStep waits for the mission to
 * start, then reads the fail text, the pickups' push counts and the car, and last the finish zone,
 * so the step of arrival is still measured. Once finished_ is set it does nothing more, and the
 * figures stay as they are. The fail text and the flight are followed by comparing each step with
 * the state kept from the one before.
 */
#include "autopilot/run_tracker.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/physics/wheel_collider.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "gameplay/play_game.h"
#include "objectives/parking.h"
#include "progress/progress_keys.h"
#include "vehicle/boost_pickup.h"


void RunTracker::declare(rw::ClassBuilder<RunTracker>& c) {
    c.field("FailText", &RunTracker::failText).field("finish", &RunTracker::finish);
    c.classRef<RunTracker>("inst");
}

RunTracker* RunTracker::current(rw::Engine& engine) { return engine.scene().latest<RunTracker>(); }

void RunTracker::beforeFirstFrame() {
    // The level the scene laid out; the finish zone advances the stored one.
    level_ = engine().prefs().getInt(progress::kLevelNumber);
    // Collected once, so a pickup that appears later is not counted.
    for (rw::Component* c : engine().scene().instancesOf(BoostPickup::kClassName))
        pickups_.push_back(c->refAs<BoostPickup>());
}

double RunTracker::time() const {
    if (!started_) return 0;
    return (finished_ ? endTime_ : engine().clock().time()) - startTime_;
}

rw::VehicleController* RunTracker::car() const { return engine().physics().firstRunningVehicle(); }

bool RunTracker::missionRunning() const {
    // A scene without the gameplay controller (a test course) runs at once.
    if (!engine().scene().latest<PlayGame>()) return true;
    return engine().scene().latest<PlayGame>()->missionStarted();
}

int32_t RunTracker::boostsGiven() const {
    int32_t n = 0;
    for (const auto& p : pickups_)
        if (BoostPickup* b = p.get()) n += b->boostsGiven();
    return n;
}

void RunTracker::physicsStep() {
    if (finished_) return;
    if (!started_) {
        if (!missionRunning()) return;
        started_ = true;
        startTime_ = engine().clock().time();
        // Pushes given before the start are taken off: 2 before it and 5 in all make a nitro of 3.
        boostsAtStart_ = boostsGiven();
    }
    watchFailText();
    nitro_ = boostsGiven() - boostsAtStart_;
    const float dt = engine().clock().physicsStep();
    if (rw::VehicleController* c = car()) watchCar(*c, dt);
    if (Parking* p = finish.get(); p && p->carArrived()) {
        finished_ = true;
        endTime_ = engine().clock().time();
    }
}

void RunTracker::watchFailText() {
    rw::SceneObject* text = failText.get();
    const bool shown = text && text->activeSelf();
    // Only changes count: text that is hidden, shown for 100 steps and hidden again makes one fail
    // and one reset.
    if (shown && !failShown_) ++fails_;
    if (!shown && failShown_) ++resets_;
    failShown_ = shown;
}

void RunTracker::watchCar(rw::VehicleController& car, float dt) {
    const rw::Vec3 pos = car.object().transform().position();
    if (car_ != car.object().ref()) {
        // A new car (or the first): nothing to measure from yet.
        car_ = car.object().ref();
        lastPos_ = pos;
        inAir_ = false;
        return;
    }
    const float moved = (pos - lastPos_).length();
    lastPos_ = pos;
    if (moved > kPlacedMetres) {
        // The step adds no airtime either; a car still airborne in the next one starts a new
        // flight from there.
        inAir_ = false;  // put somewhere else: that flight is over, and no jump
        return;
    }
    distance_ += moved;

    bool grounded = false;
    for (rw::WheelSlot s : {rw::WheelSlot::FrontLeft, rw::WheelSlot::FrontRight, rw::WheelSlot::RearLeft,
                            rw::WheelSlot::RearRight})
        if (rw::WheelCollider* w = car.wheel(s)) grounded = grounded || w->isGrounded();

    if (!grounded) {
        airtime_ += dt;
        if (!inAir_) {
            inAir_ = true;
            airFor_ = 0;
            // Take-off is the first position seen with no wheel down, and the peak starts from its
            // height, so a jump's height is never negative.
            takeOff_ = pos;
            peak_ = pos.y;
        }
        airFor_ += dt;
        peak_ = std::max(peak_, pos.y);
        return;
    }
    // Judged on landing, so a flight still going at the finish is no jump. One of 0.4 s is dropped
    // here too, though airtime_ has already counted it.
    if (inAir_ && airFor_ >= kJumpSeconds) {
        const float level = std::hypot(pos.x - takeOff_.x, pos.z - takeOff_.z);
        jumps_.push_back(Jump{airFor_, level, peak_ - takeOff_.y});
    }
    inAir_ = false;
}
