/*
 * Moves the referenced object here each frame, or does nothing on null.
 */
#include "vehicle/snowposplayerr.h"

#include "engine/scene_object.h"

void Snowposplayerr::frameStep() {
    if (rw::SceneObject* snow = snowEffect.get()) snow->transform().setPosition(transform().position());
}
