#include "vehicle/follow_camera.h"

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "progress/scene_names.h"

void FollowCamera::declare(rw::ClassBuilder<FollowCamera>& c) { c.field("target", &FollowCamera::target); }

void FollowCamera::lateStep() {
    if (target.get()) return;
    // No car yet (or it was destroyed): look again, every frame until found.
    rw::SceneObject* car = engine().scene().findWithTag(tags::kPlayer);
    target = car ? car->ref() : rw::ObjectRef();
}
