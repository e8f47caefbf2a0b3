#include "vehicle/boost_pickup.h"

#include <charconv>
#include <string>

#include "engine/audio/sound_mixer.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/camera_view.h"
#include "engine/visual/sprite_view.h"
#include "vehicle/vehicle_sounds.h"
#include "progress/scene_names.h"

// The boost the track kits plan with (facts::kPickupBoost) is worked out
// from the data's step: the engine must step the same.
static_assert(float(facts::kPhysicsStep) == rw::GameClock::kPhysicsStep,
              "assets/game_facts.json physicsStep is not the engine's physics step");


namespace {

// Shortest decimal form that reads back as the same float: 60, 60.2.
std::string formatFov(float f) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, p) : std::string();
}

}  // namespace

void BoostPickup::declare(rw::ClassBuilder<BoostPickup>& c) {
    c.field("Max", &BoostPickup::zoomFov).field("t", &BoostPickup::t);
    // Shared by the scene's pickups: readable in its place among the fields, never authored.
    c.custom(rw::FieldInfo{
        "NOS", rw::FieldKind::Bool, {},
        [](const rw::Component& c) { return rw::Value(static_cast<const BoostPickup&>(c).zoomRunning()); },
        [](rw::Component&, const rw::Value&) -> std::string { return "shared by the pickups, not authored"; }});
    c.op("NOSDESTROY", &BoostPickup::endZoom);
}

// The scene's latest pickup holds the flag for all of them, found through
// the scene's cached lookup: one flag per scene, none across engines.
bool BoostPickup::zoomRunning() const {
    const BoostPickup* holder = engine().scene().latest<BoostPickup>();
    return holder && holder->zoomRunning_;
}

void BoostPickup::setZoomRunning(bool on) {
    if (BoostPickup* holder = engine().scene().latest<BoostPickup>()) holder->zoomRunning_ = on;
}

void BoostPickup::endZoom() {
    if (auto* sprite = object().component<rw::SpriteView>()) sprite->setEnabled(false);
}

void BoostPickup::triggerEntered(const rw::TriggerContact& c) {
    rw::SceneObject* hit = c.other;
    if (!hit || !hit->parent()) return;
    rw::SceneObject* candidate = hit->parent()->root();
    // The text form of a scene object: its name and kind.
    log("Nos :" + candidate->name() + " (SceneObject)");
    if (candidate->tag() != tags::kPlayer) return;
    auto* body = candidate->component<rw::RigidBody>();
    if (!body) return;
    // Inside a physics step the time step is the physics step.
    body->addForce(transform().forward() * kBoost * engine().clock().deltaTime(), rw::ForceMode::Acceleration);
    setZoomRunning(true);
    ++boosts_;
    rw::SoundMixer& mix = engine().audio();
    mix.play(vehicle_sounds::nitroBurst(mix), {.position = candidate->transform().position()});
    endZoom();
    log("Nos");
}

void BoostPickup::frameStep() {
    if (!zoomRunning()) return;
    rw::CameraView* cam = engine().mainCamera();
    if (!cam) return;
    log("NOS :" + formatFov(cam->fov));
    cam->fov = rw::lerp(cam->fov, float(zoomFov), t);
    t += kZoomGrowth * engine().clock().deltaTime();
    if (cam->fov >= float(zoomFov)) {
        setZoomRunning(false);
        cam->fov = kRestingFov;
    }
}
