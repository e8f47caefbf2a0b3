/*
 * Aims the object at the target once, then swings it around the stored centre each frame. At the
 * default speedMod of 0.9 that is 18 degrees per second, a full turn in 20 s.
 */
#include "vehicle/cam_orbit.h"

#include "engine/engine.h"
#include "engine/scene_object.h"

namespace {
constexpr float kDegreesPerSecond = 20;
}

void CamOrbit::declare(rw::ClassBuilder<CamOrbit>& c) {
    c.field("target", &CamOrbit::target).field("speedMod", &CamOrbit::speedMod).field("point", &CamOrbit::point);
}

void CamOrbit::beforeFirstFrame() {
    rw::SceneObject* t = target.get();
    // Without a target the centre keeps its value and the object its own orientation.
    if (!t) return;
    point = t->transform().position();
    transform().lookAt(point, rw::Vec3::up());
}

void CamOrbit::frameStep() {
    const float dt = engine().clock().deltaTime();
    transform().rotateAround(point, rw::Vec3::up(), dt * kDegreesPerSecond * speedMod);
}
