/*
 * Eases a camera towards a point behind a car, measured along a remembered horizontal heading.
 * Each late step picks the car, derives a rig position and a look point from its pose, and applies
 * both. Until a first placement succeeds, every step tries to snap instead of easing.
 */
#include "engine/physics/chase_camera.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace rw {

void ChaseCamera::declare(ClassBuilder<ChaseCamera>& c) {
    c.field("distance", &ChaseCamera::distance)
        .field("height", &ChaseCamera::height)
        .field("lookHeight", &ChaseCamera::lookHeight)
        .field("followRate", &ChaseCamera::followRate)
        .field("target", &ChaseCamera::target);
}

SceneObject* ChaseCamera::currentTarget() const {
    if (SceneObject* t = target.get()) return t;
    // Keeps the car it follows while that car runs; else takes the active one.
    if (SceneObject* o = found_.get()) {
        auto* vc = o->component<VehicleController>();
        if (vc && vc->running()) return o;
    }
    VehicleController* vc = engine().physics().firstRunningVehicle();
    found_ = vc ? vc->object().ref() : ObjectRef{};
    return vc ? &vc->object() : nullptr;
}

// Returns false on a non-finite result, and both callers then leave the rig alone. With heading
// (0, 0, 1), a car at (0, 0, 10) and the default fields, pos is (0, 3, 2) and look is (0, 1, 10).
bool ChaseCamera::placeFor(SceneObject& car, Vec3& pos, Vec3& look) {
    Transform& ct = car.transform();
    Vec3 f = ct.forward();
    Vec3 flat{f.x, 0, f.z};
    // Keep the last heading while the car points straight up or down.
    if (flat.length() > 0.2f) heading_ = flat.normalized();
    Vec3 p = ct.position();
    pos = p - heading_ * distance + Vec3::up() * height;
    look = p + Vec3::up() * lookHeight;
    return pos.finite() && look.finite();
}

void ChaseCamera::snap() {
    SceneObject* car = currentTarget();
    Vec3 pos, look;
    if (!car || !placeFor(*car, pos, look)) return;
    transform().setPosition(pos);
    transform().lookAt(look);
    placed_ = true;
}

void ChaseCamera::lateStep() {
    if (!placed_) {
        snap();
        return;
    }
    SceneObject* car = currentTarget();
    Vec3 pos, look;
    if (!car || !placeFor(*car, pos, look)) return;
    float dt = engine().clock().deltaTime();
    if (dt <= 0) return;
    // The exponential makes easing independent of step length: at rate 5, one 0.02 s step covers
    // about 9.5% of the gap, as do two of 0.01 s.
    float k = 1.0f - std::exp(-followRate * dt);
    transform().setPosition(lerp(transform().position(), pos, k));
    transform().lookAt(look);
}

}  // namespace rw
