/*
 * Runs a beam's on and off cycle from a single clock: each frame advances it, and the time window
 * it falls in decides whether the child object is shown and how wide. Showing and hiding switch
 * the particles along with the child. The first-frame setup has to come before, since it finds the
 * child and saves the scale that the widths are measured from.
 */
#include "vehicle/beam.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/visual/renderable.h"
#include "engine/visual/sound_emitter.h"
#include "vehicle/vehicle_sounds.h"

namespace {
constexpr float kAlwaysOnClock = 2.35f;  // inside the full-width phase
}

void Beam::declare(rw::ClassBuilder<Beam>& c) {
    c.field("counter", &Beam::counter)
        .field("scaleBuffer", &Beam::scaleBuffer)
        .field("beam", &Beam::beam)
        .field("startDelay", &Beam::startDelay)
        .field("pauseDelay", &Beam::pauseDelay)
        .field("beamDuration", &Beam::beamDuration)
        .field("animationSpeed", &Beam::animationSpeed)
        .field("xMultiplier", &Beam::xMultiplier)
        .field("yMultiplier", &Beam::yMultiplier)
        .field("particles", &Beam::particles)
        .op("matOffset", &Beam::scrollMaterial);
}

void Beam::toggleParticles(bool emit) {
    for (auto& p : particles)
        if (rw::ParticleEffect* fx = p.get()) fx->setEmission(emit);
}

void Beam::beforeFirstFrame() {
    // With the counter at 2, a startDelay of 1 takes it to 1, which leaves 0.9 s until the flash
    // at 1.9.
    counter -= startDelay;
    toggleParticles(false);
    rw::SceneObject* child = object().childNamed("Beam");
    beam = child ? child->ref() : rw::ObjectRef();
    if (child) scaleBuffer = child->transform().localScale();
    // A beam's sound is its hum unless the scene gives it another clip.
    if (auto* sound = object().component<rw::SoundEmitter>(); sound && sound->clip.empty())
        sound->clip = vehicle_sounds::beamHum(engine().audio());
}

void Beam::showWidth(float w) {
    if (rw::SceneObject* b = beam.get()) {
        rw::Transform& t = b->transform();
        // Widths multiply the saved x, not the current one; otherwise 0.3 followed by 0.7 would
        // shrink to 0.21. z takes the same value as x, and y is left alone.
        t.setLocalScale({w * scaleBuffer.x, t.localScale().y, w * scaleBuffer.x});
        b->setActive(true);
    }
    toggleParticles(true);
}

void Beam::hide() {
    if (rw::SceneObject* b = beam.get()) b->setActive(false);
    toggleParticles(false);
}

void Beam::frameStep() {
    if (counter > 2) scrollMaterial();
    if (beamDuration < 0) {
        counter = kAlwaysOnClock;
        showWidth(1);
        return;
    }
    counter += engine().clock().deltaTime();
    const float c = counter;
    auto* sound = object().component<rw::SoundEmitter>();
    if (c > 1.9f && c < 2.0f) {
        showWidth(0.3f);
        if (sound) sound->playFromStart();
    } else if (c < 2.1f) {
        // Also reached below 1.9, because the flash window is tested first.
        hide();
    } else if (c < 2.2f) {
        showWidth(0.7f);
    } else if (c < 2.3f) {
        hide();
    } else if (c < 2.4f) {
        showWidth(1);
    } else if (c > beamDuration + 2.4f) {
        // Between 2.4 and beamDuration + 2.4 no branch matches, so the width set last simply
        // stays.
        hide();
        if (sound) sound->stop();
        // A pauseDelay of 2 restarts the counter at 0, 1.9 s before the next flash.
        counter = 2 - pauseDelay;
    }
}

void Beam::scrollMaterial() {
    rw::SceneObject* b = beam.get();
    auto* r = b ? b->component<rw::Renderable>() : nullptr;
    if (!r) return;
    // The offset is this renderer's own copy; fmod keeps the dividend's
    // sign, so -0.95 scrolled by -0.1 is -0.05.
    const float step = animationSpeed * engine().clock().deltaTime();
    r->textureOffset.x = std::fmod(r->textureOffset.x + step * xMultiplier, 1.0f);
    r->textureOffset.y = std::fmod(r->textureOffset.y + step * yMultiplier, 1.0f);
}
