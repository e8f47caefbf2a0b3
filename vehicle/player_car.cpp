#include "vehicle/player_car.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/physics/chase_camera.h"
#include "engine/scene_object.h"
#include "progress/scene_names.h"
#include "vehicle/follow_camera.h"

namespace {
constexpr float kGlideRate = 3;  // interpolation factor per second of game time
constexpr float kListenerPull = 0.85f;  // the share of the way to the car the listener goes
constexpr float kListenerGlide = 2;     // of that share, per real second
}

void PlayerCar::declare(rw::ClassBuilder<PlayerCar>& c) {
    c.field("Player_Car_Camera", &PlayerCar::cameraRig)
        .field("switcher", &PlayerCar::stage_)
        .field("checker", &PlayerCar::stuntView_)
        .field("stunt_point_One", &PlayerCar::stuntPoint1)
        .field("Stunt_Point_Two", &PlayerCar::stuntPoint2)
        .field("Stunt_Point_Three", &PlayerCar::stuntPoint3)
        .op("changeCameraPosition", &PlayerCar::nextViewpoint)
        .routine("Onesec", &PlayerCar::toViewpoint1)
        .routine("Onesec1", &PlayerCar::toViewpoint2)
        .routine("Onesec2", &PlayerCar::toViewpoint3);
}

void PlayerCar::beforeFirstFrame() {
    stuntView_ = false;
    stage_ = 0;
}

// Turns the chase camera off and FollowCamera on for the stunt view, or
// the other way round. A rig without both cameras is left alone (false).
bool PlayerCar::switchCameras(bool stunt) {
    rw::SceneObject* rig = cameraRig.get();
    auto* chase = rig ? rig->component<rw::ChaseCamera>() : nullptr;
    auto* follow = rig ? rig->component<FollowCamera>() : nullptr;
    if (!chase || !follow) return false;
    chase->setEnabled(!stunt);
    follow->setEnabled(stunt);
    return true;
}

void PlayerCar::triggerEntered(const rw::TriggerContact& c) {
    if (!c.other) return;
    const std::string& tag = c.other->tag();
    if (tag == tags::kStuntStart && switchCameras(true)) {
        stuntView_ = true;
        engine().clock().setTimeScale(kStuntTimeScale);
    }
    if (tag == tags::kStuntEnd && switchCameras(false)) {
        stuntView_ = false;
        stage_ = (stage_ + 1) % 3;
        engine().clock().setTimeScale(1);
    }
}

void PlayerCar::endStuntView() {
    switchCameras(false);
    // Even on a rig without both cameras: nothing may move it any more.
    stuntView_ = false;
}

rw::SceneObject* PlayerCar::viewpoint() const {
    switch (stage_) {
        case 0: return stuntPoint1.get();
        case 1: return stuntPoint2.get();
        case 2: return stuntPoint3.get();
    }
    return nullptr;
}

// The stunt shot is heard from close by: while it lasts, the listener
// glides most of the way from the watching camera to the car (and back
// after it), in real time, so the slowed world sounds near and low.
void PlayerCar::pullListener() {
    const float step = kListenerGlide * engine().clock().unscaledDeltaTime();
    listenerPull_ = stuntView_ ? std::min(kListenerPull, listenerPull_ + step) : std::max(0.0f, listenerPull_ - step);
    if (listenerPull_ > 0) engine().pullListener(transform().position(), listenerPull_);
}

void PlayerCar::frameStep() {
    pullListener();
    if (!stuntView_) return;
    rw::SceneObject* rig = cameraRig.get();
    rw::SceneObject* point = viewpoint();
    if (!rig || !point) return;
    rw::Transform& rt = rig->transform();
    const float k = rw::clamp01(kGlideRate * engine().clock().deltaTime());
    rt.setPosition(rw::lerp(rt.position(), point->transform().position(), k));
    rt.lookAt(transform().position(), rw::Vec3::up());
    if (stage_ == 0) startRoutine("Onesec");
}

void PlayerCar::nextViewpoint() { log("value" + std::to_string(stage_)); }

rw::Routine PlayerCar::toViewpoint1() {
    co_await rw::wait(kStageSeconds);
    stage_ = 1;
    startRoutine("Onesec1");
}

rw::Routine PlayerCar::toViewpoint2() {
    co_await rw::wait(kStageSeconds);
    stage_ = 2;
    startRoutine("Onesec2");
}

rw::Routine PlayerCar::toViewpoint3() {
    co_await rw::wait(kStageSeconds);
    stage_ = 0;
}
