/*
 * Holds steps that objectives share: starting the outer object's animation, and letting a free
 * drive answer a fail contact with a car reset.
 */
#include "objectives/objective_helpers.h"

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/visual/animator.h"
#include "objectives/car_reset.h"
#include "progress/game_mode.h"
#include "progress/scene_names.h"

namespace objectives {

void openOuterAnimation(rw::Engine& e, rw::ObjectRef& outerPanel) {
    rw::SceneObject* outer = e.scene().findNamed(names::kOuter);
    // Written in both cases, so the caller's old reference does not survive when the object is not
    // found.
    outerPanel = outer ? outer->ref() : rw::ObjectRef{};
    if (!outer) return;
    if (auto* a = outer->component<rw::Animator>()) a->setEnabled(true);
}

bool freeDriveCatches(rw::Engine& e) {
    if (progress::gameMode(e.prefs()) != progress::GameMode::FreeDrive) return false;
    CarReset* ctl = CarReset::controller(e);
    // False without a controller or a passed reset point, and the caller then goes on with its
    // ordinary fail.
    return ctl && ctl->catchFall();
}

}  // namespace objectives
