/*
 * Copies position alone each frame; a reference yielding null skips the frame.
 */
#include "vehicle/snow_follower.h"

#include "engine/scene_object.h"

void SnowFollower::frameStep() {
    if (rw::SceneObject* snow = snowEffect.get()) snow->transform().setPosition(transform().position());
}
