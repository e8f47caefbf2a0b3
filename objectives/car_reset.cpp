#include "objectives/car_reset.h"

#include "engine/engine.h"
#include "engine/physics/chase_camera.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "vehicle/player_car.h"
#include "progress/scene_names.h"

void CarReset::declare(rw::ClassBuilder<CarReset>& c) {
    c.field("carr", &CarReset::carToReset)
        .field("carposs", &CarReset::resetPoint)
        .field("FailPanel", &CarReset::failPanel)
        .field("rcpanel", &CarReset::rescuePanel)
        .field("camera", &CarReset::camera)
        .field("failtext", &CarReset::failText);
    c.op("ResettCar", &CarReset::resetCar);
    c.routine("BackOnTheRoad", &CarReset::caught);
}

CarReset* CarReset::controller(rw::Engine& engine) {
    rw::SceneObject* holder = engine.scene().findWithTag(tags::kResetHolder);
    return holder ? holder->component<CarReset>() : nullptr;
}

bool CarReset::catchFall() {
    if (!carToReset.get() || !resetPoint.get()) return false;
    if (catching_) return true;
    catching_ = true;
    startRoutine("BackOnTheRoad");
    return true;
}

rw::Routine CarReset::caught() {
    co_await rw::wait(kCatchSeconds);
    catching_ = false;
    resetCar();
    // Upright and still, as the player's respawn leaves it.
    if (rw::SceneObject* car = carToReset.get())
        if (auto* rb = car->component<rw::RigidBody>()) rb->setAngularVelocity({0, 0, 0});
    log("Caught");
}

void CarReset::triggerEntered(const rw::TriggerContact& c) {
    if (!c.other || c.other->tag() != tags::kPlayer) return;
    log("Carponsettt");
    CarReset* ctl = controller(engine());
    if (!ctl) return;
    ctl->carToReset = c.other->ref();
    ctl->resetPoint = object().ref();
}

void CarReset::resetCar() {
    rw::SceneObject* car = carToReset.get();
    // The point is recorded with the car; should it be gone the car has
    // nowhere to go back to, and the reset does nothing.
    rw::SceneObject* point = resetPoint.get();
    if (!car || !point) return;
    // Only the linear velocity: a spinning car keeps its spin.
    if (auto* rb = car->component<rw::RigidBody>()) rb->setVelocity({0, 0, 0});
    car->transform().setPosition(point->transform().position());
    car->transform().setRotation(point->transform().rotation());
    if (rw::SceneObject* cam = camera.get())
        if (auto* chase = cam->component<rw::ChaseCamera>()) chase->setEnabled(true);
    // A failure inside a stunt stretch left the stunt view on: the chase
    // camera alone follows the car from the reset point.
    if (auto* stunt = car->component<PlayerCar>()) stunt->endStuntView();
    rw::setActive(failText, false);
    rw::setActive(failPanel, false);
    rw::setActive(rescuePanel, true);
    engine().clock().setTimeScale(1);
}
