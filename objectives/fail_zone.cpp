/*
 * Turns the player's entry into a failure in two stages: triggerEntered changes the controls,
 * text, camera and sound at once, and the showFail routine opens the panel after a delay. In a
 * free drive the reset controller can take the contact instead, and then neither stage runs.
 */
#include "objectives/fail_zone.h"

#include "flow/flow_events.h"
#include "engine/audio/sound_mixer.h"
#include "engine/engine.h"
#include "engine/physics/chase_camera.h"
#include "engine/scene_object.h"
#include "objectives/objective_helpers.h"
#include "objectives/objective_sounds.h"
#include "progress/scene_names.h"

void FailZone::declare(rw::ClassBuilder<FailZone>& c) {
    c.field("FailPanel", &FailZone::failPanel)
        .field("FailText", &FailZone::failText)
        .field("rcpanel", &FailZone::rescuePanel)
        .field("drivecam", &FailZone::driveCamera)
        .field("outerr", &FailZone::outerPanel);
    c.routine("levelFail", &FailZone::showFail);
}

void FailZone::triggerEntered(const rw::TriggerContact& c) {
    if (!c.other || c.other->tag() != tags::kPlayer) return;
    // Not a fail: no fail text, the sound plays on and the camera follows.
    if (objectives::freeDriveCatches(engine())) return;
    rw::setActive(rescuePanel, false);
    rw::setActive(failText, true);
    if (rw::SceneObject* cam = driveCamera.get())
        if (auto* chase = cam->component<rw::ChaseCamera>()) chase->setEnabled(false);
    engine().setListenerVolume(0);
    objective_sounds::playCue(engine().audio(), objective_sounds::failSting(engine().audio()));
    // Found by the name given to c.routine in declare(), so both strings have to match.
    startRoutine("levelFail");
}

rw::Routine FailZone::showFail() {
    co_await rw::wait(kFailPanelDelaySeconds);
    log("Failll");
    rw::setActive(failPanel, true);
    flow::raise(engine(), flow::Point::LevelFailed);
    log("SBB BF");
    // Slowed only after the wait, which counts game time: at 0.001 its five seconds would last
    // 5000 real ones.
    engine().clock().setTimeScale(kFailedTimeScale);
    objectives::openOuterAnimation(engine(), outerPanel);
}
