/*
 * Aims once at the target's starting position, then circles that stored point each frame.
 */
#include "vehicle/orbit_camera.h"

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace {
constexpr float kDegreesPerSecond = 20;
}

void OrbitCamera::declare(rw::ClassBuilder<OrbitCamera>& c) {
    c.field("target", &OrbitCamera::target).field("speedMod", &OrbitCamera::speedMod).field("point", &OrbitCamera::point);
}

void OrbitCamera::beforeFirstFrame() {
    rw::SceneObject* t = target.get();
    // Without a target, the point and the object's own facing stay as they were.
    if (!t) return;
    point = t->transform().position();
    transform().lookAt(point, rw::Vec3::up());
}

void OrbitCamera::frameStep() {
    const float dt = engine().clock().deltaTime();
    // The default speedMod of 0.9 gives 18 degrees a second.
    transform().rotateAround(point, rw::Vec3::up(), dt * kDegreesPerSecond * speedMod);
}
