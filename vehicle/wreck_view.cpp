/*
 * Turns the camera direction at the moment the panel opens into a fixed viewing direction, then
 * rebuilds the rig's pose from it on each late step. The direction is picked once by casting rays
 * from candidate eye points to the car, and kept in side_ until the panel closes. The car's
 * position is read anew each step, so the view follows a car that is still moving.
 */
#include "vehicle/wreck_view.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "progress/scene_names.h"

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr float kCarCentreHeight = 0.4f;  // above the car's origin
constexpr float kClearOfCar = 3.0f;       // a hit this close to the car is the car's own surroundings

rw::Vec3 direction(rw::Vec3 flat, float elevationDegrees) {
    // Unit length as long as flat is a horizontal unit vector; at 35 degrees and 9 m the eye sits
    // about 7.4 m out and 5.2 m up.
    float e = elevationDegrees * kDegrees;
    return flat * std::cos(e) + rw::Vec3::up() * std::sin(e);
}

rw::Vec3 turned(rw::Vec3 flat, float degrees) { return rw::Quat::axisAngle(rw::Vec3::up(), degrees) * flat; }

}  // namespace

void WreckView::declare(rw::ClassBuilder<WreckView>& c) {
    c.field("FailPanel", &WreckView::failPanel)
        .field("distance", &WreckView::distance)
        .field("elevation", &WreckView::elevation)
        .field("turn", &WreckView::turn);
}

bool WreckView::clear(rw::SceneObject& car, rw::Vec3 centre, rw::Vec3 eye) {
    rw::Vec3 toCar = centre - eye;
    float length = toCar.length();
    rw::RayHit hit;
    if (!engine().physics().raycast(eye, toCar, length, &hit)) return true;
    // With a 9 m ray, a hit at 6.5 m leaves 2.5 m and passes; one at 5 m leaves 4 m and blocks.
    return hit.object == &car || length - hit.distance < kClearOfCar;
}

rw::Vec3 WreckView::chooseSide(rw::SceneObject& car, rw::Vec3 centre) {
    rw::Vec3 from = transform().position() - centre;
    rw::Vec3 flat{from.x, 0, from.z};
    // Almost overhead, the camera gives no usable heading, so the view starts from behind the car.
    if (flat.length() < 0.5f) {
        rw::Vec3 back = car.transform().forward() * -1.0f;
        flat = {back.x, 0, back.z};
    }
    // A car pointing straight up or down has no horizontal heading either, hence the fixed axis.
    flat = flat.length() < 0.1f ? rw::Vec3{0, 0, -1} : flat.normalized();
    const float turns[] = {0, 60, -60, 120, -120, 180};
    const float steeper[] = {elevation, 60, 80};
    // Every turn is tried at one elevation before going steeper.
    for (float e : steeper)
        for (float t : turns) {
            rw::Vec3 d = direction(turned(flat, t), e);
            if (clear(car, centre, centre + d * distance)) return d;
        }
    return direction(flat, 89);  // nothing clear: straight down onto the car
}

void WreckView::lateStep() {
    rw::SceneObject* panel = failPanel.get();
    if (!panel || !panel->activeInHierarchy()) {
        // Makes the next opening choose a side afresh.
        placed_ = false;
        return;
    }
    rw::SceneObject* car = engine().scene().findWithTag(tags::kPlayer);
    if (!car) return;
    rw::Vec3 centre = car->transform().position() + rw::Vec3::up() * kCarCentreHeight;
    // Leaving before side_ is chosen lets a later step retry with a valid position.
    if (!centre.finite()) return;
    if (!placed_) {
        side_ = chooseSide(*car, centre);
        placed_ = true;
    }
    transform().setPosition(centre + side_ * distance);
    transform().lookAt(centre);
    // Turned right about the vertical, so the car moves to the left of the view.
    transform().setRotation(rw::Quat::axisAngle(rw::Vec3::up(), turn) * transform().rotation());
}
