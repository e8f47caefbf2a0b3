/*
 * Turns the car's contact with a spike trigger into either a free-drive reset or a failed run.
 * Both outcomes share the blast, the push and the removal of the spikes; freeDriveCatches then
 * decides whether triggerEntered returns or goes on to the fail text, the muting and the showFail
 * routine. showFail ends the run after a delay in game time, so it slows the clock only once that
 * wait is over.
 */
#include "objectives/player_hazard_sensor.h"

#include "engine/audio/sound_mixer.h"
#include "engine/engine.h"
#include "engine/physics/rigid_body.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/visual/clip_animation.h"
#include "objectives/fail_zone.h"
#include "objectives/objective_helpers.h"
#include "objectives/objective_sounds.h"
#include "progress/progress_keys.h"
#include "progress/scene_names.h"

namespace {

// The first enabled animation on the object or up its parents.
rw::ClipAnimation* runningAnimationAbove(rw::SceneObject* o) {
    // The search starts at the object itself and passes over disabled animations, so the nearest
    // enabled one wins and others higher up keep running. A null start gives null.
    for (; o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* a = dynamic_cast<rw::ClipAnimation*>(comp.get()); a && a->enabled()) return a;
    return nullptr;
}

}  // namespace

void PlayerHazardSensor::declare(rw::ClassBuilder<PlayerHazardSensor>& c) {
    c.field("FailPanel", &PlayerHazardSensor::failPanel)
        .field("FailText", &PlayerHazardSensor::failText)
        .field("rcpanel", &PlayerHazardSensor::rescuePanel)
        .field("blastobj", &PlayerHazardSensor::blast)
        .field("outerr", &PlayerHazardSensor::outerPanel);
    c.routine("levelFail", &PlayerHazardSensor::showFail);
}

void PlayerHazardSensor::triggerEntered(const rw::TriggerContact& c) {
    if (!c.other || c.other->tag() != tags::kSpikes) return;
    rw::setActive(blast, true);
    if (auto* rb = object().component<rw::RigidBody>()) rb->addForce(kSpikeForce, rw::ForceMode::Force);
    if (rw::ClipAnimation* a = runningAnimationAbove(c.other)) a->setEnabled(false);
    // The first spikes the tag search finds: the hit ones when the level
    // has only one set.
    if (rw::SceneObject* spikes = engine().scene().findWithTag(tags::kSpikes)) spikes->setActive(false);
    rw::SoundMixer& mix = engine().audio();
    // Asked before anything of the failure is shown: on true the driving controls, the sound and
    // the time scale stay as they were.
    if (objectives::freeDriveCatches(engine())) {
        objective_sounds::playCue(mix, objective_sounds::spikeBlast(mix));
        return;
    }
    rw::setActive(rescuePanel, false);
    rw::setActive(failText, true);
    engine().setListenerVolume(0);
    objective_sounds::playCue(mix, objective_sounds::spikeBlast(mix));
    objective_sounds::playCue(mix, objective_sounds::failSting(mix));
    startRoutine("levelFail");
}

rw::Routine PlayerHazardSensor::showFail() {
    // Slowing the clock before this wait would stretch the delay itself.
    co_await rw::wait(FailZone::kFailPanelDelaySeconds);
    log("Failll");
    rw::setActive(failPanel, true);
    log("SBB BF");
    engine().clock().setTimeScale(FailZone::kFailedTimeScale);
    if (engine().prefs().getInt(progress::kEnableDelayForbuttonsOnDialogs) == 1)
        objectives::openOuterAnimation(engine(), outerPanel);
}
