/*
 * Player entry copies the children's world placement onto the shared points, position only.
 */
#include "vehicle/stunt_viewpoints.h"

#include "engine/scene_object.h"
#include "engine/transform.h"

void StuntViewpoints::triggerEntered(const rw::TriggerContact& c) {
    if (!c.other || c.other->tag() != "Player") return;
    const auto& own = object().children();
    // Pairs by index up to the shorter list: with 3 points and 2 children, the third stays put.
    for (size_t i = 0; i < points.size() && i < own.size(); ++i)
        if (rw::SceneObject* p = points[i].get()) p->transform().setPosition(own[i]->transform().position());
}
