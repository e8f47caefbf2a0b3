#include "hud/car_rescue.h"

#include "autopilot/run_tracker.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/scene_object.h"
#include "gameplay/play_game.h"
#include "objectives/car_reset.h"

namespace {

// Below the slow motion of a stunt, above nothing: the pause (0.0001), a
// failed run (0.001) and the controls panel (0) hold the game this still.
constexpr float kHeldTimeScale = 0.01f;

}  // namespace

void CarRescue::declare(rw::ClassBuilder<CarRescue>& c) {
    c.field("reset", &CarRescue::reset).field("Offer", &CarRescue::offer).field("FailPanel", &CarRescue::failPanel);
    c.op("Respawn", &CarRescue::respawnOp);
    c.classRef<CarRescue>("inst");
}

CarRescue* CarRescue::current(rw::Engine& engine) { return engine.scene().latest<CarRescue>(); }

bool CarRescue::offered() const { return offeredFor_ >= 0; }

std::string CarRescue::refusal() const {
    RunTracker* run = RunTracker::current(engine());
    if (!run || !run->started()) return "the mission has not started";
    if (run->finished()) return "the run is finished";
    // What the player sees, not the run's last physics step: the fail text
    // or the fail panel up.
    for (rw::SceneObject* shown : {run->failText.get(), failPanel.get()})
        if (shown && shown->activeSelf()) return "a fail is under way";
    PlayGame* game = engine().scene().latest<PlayGame>();
    rw::SceneObject* pause = game ? game->pausePanel.get() : nullptr;
    if ((pause && pause->activeSelf()) || engine().clock().timeScale() < kHeldTimeScale) return "the run is paused";
    CarReset* ctl = reset.get();
    if (!ctl || !ctl->carToReset.get() || !ctl->resetPoint.get()) return "no reset point passed yet";
    return "";
}

std::string CarRescue::respawn() {
    std::string why = refusal();
    if (!why.empty()) return why;
    CarReset* ctl = reset.get();
    ctl->resetCar();
    // Back on the road upright and still: a tumbling car would roll over again.
    if (auto* rb = ctl->carToReset.get()->component<rw::RigidBody>()) rb->setAngularVelocity({0, 0, 0});
    if (RunTracker* run = RunTracker::current(engine())) run->countRespawn();
    log("Respawned");
    withdraw();
    return "";
}

void CarRescue::withdraw() {
    offeredFor_ = -1;
    stillFor_ = 0;
    upsetFor_ = 0;
    watching_ = false;
    rw::setActive(offer, false);
}

void CarRescue::physicsStep() {
    RunTracker* run = RunTracker::current(engine());
    rw::VehicleController* car = run ? run->car() : nullptr;
    const std::string why = car ? refusal() : "no car";
    if (why == "the run is paused") return;  // held as it was
    if (!why.empty()) {
        if (offered() || watching_) withdraw();
        return;
    }
    const float dt = engine().clock().physicsStep();
    const rw::Transform& t = car->object().transform();
    const rw::Vec3 pos = t.position();
    if (!watching_ || (pos - anchor_).length() > kStuckMetres) {
        anchor_ = pos;
        stillFor_ = 0;
        watching_ = true;
    } else if (car->throttle != 0) {
        stillFor_ += dt;  // only time spent trying to drive: a car left waiting is not stuck
    }
    upsetFor_ = t.up().y < kUpsetUp ? upsetFor_ + dt : 0;

    const bool inTrouble = stillFor_ >= kStuckSeconds || upsetFor_ >= kUpsetSeconds;
    if (!offered()) {
        if (!inTrouble) return;
        offeredFor_ = 0;
        rw::setActive(offer, true);
        log("Rescue offered");
        return;
    }
    if (!inTrouble) {
        withdraw();
        watching_ = true;  // anchor_ is the car's own spot
        return;
    }
    offeredFor_ += dt;
    if (offeredFor_ >= kOfferSeconds) respawn();
}
