/*
 * Works out world poses by recursing up the parent chain on every call, with nothing cached, and
 * turns world-space writes back into local values. Each write here ends in one of the three local
 * setters, and these call changed(), which raises the version and reports a watched transform's
 * owner to the scene.
 */
#include "engine/transform.h"

#include "engine/scene.h"
#include "engine/scene_object.h"

namespace rw {

namespace {
Vec3 mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// A zero divisor gives 0 on that axis, so a parent flattened to zero scale yields a finite local
// position rather than infinity or NaN.
Vec3 div(Vec3 a, Vec3 b) {
    auto d = [](float x, float y) { return y != 0 ? x / y : 0.0f; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

void Transform::changed() {
    ++version_;
    // While noted_ is set, further writes only raise the version, so the owner is not listed
    // again.
    if (watched_ && !noted_) {
        noted_ = true;
        owner_.scene().noteWatchedWrite(owner_);
    }
}

void Transform::setLocalPosition(Vec3 p) { pos_ = p; changed(); }
void Transform::setLocalRotation(Quat q) { rot_ = q.normalized(); changed(); }
void Transform::setLocalScale(Vec3 s) { scale_ = s; changed(); }

Vec3 Transform::position() const {
    const SceneObject* p = owner_.parent();
    if (!p) return pos_;
    const Transform& pt = p->transform();
    return pt.position() + pt.rotation() * mul(pt.lossyScale(), pos_);
}

Quat Transform::rotation() const {
    const SceneObject* p = owner_.parent();
    return p ? (p->transform().rotation() * rot_).normalized() : rot_;
}

Vec3 Transform::lossyScale() const {
    const SceneObject* p = owner_.parent();
    return p ? mul(p->transform().lossyScale(), scale_) : scale_;
}

void Transform::setPosition(Vec3 world) {
    const SceneObject* p = owner_.parent();
    if (!p) {
        setLocalPosition(world);
        return;
    }
    const Transform& pt = p->transform();
    // Undoes position() in reverse order: subtract the parent's position, unrotate, then divide by
    // its scale. With an unrotated parent at x = 10 and scale 2, world x = 14 becomes local x = 2.
    setLocalPosition(div(pt.rotation().inverse() * (world - pt.position()), pt.lossyScale()));
}

void Transform::setRotation(Quat world) {
    const SceneObject* p = owner_.parent();
    setLocalRotation(p ? p->transform().rotation().inverse() * world : world);
}

void Transform::setPose(Vec3 world, Quat rotation) {
    setPosition(world);
    setRotation(rotation);
}

Vec3 Transform::pointToWorld(Vec3 local) const {
    return position() + rotation() * mul(lossyScale(), local);
}

Vec3 Transform::directionToLocal(Vec3 worldDir) const { return rotation().inverse() * worldDir; }

void Transform::lookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // A target this close gives no usable direction, so the rotation stays as it was.
    if (d.length() < 1e-6f) return;
    setRotation(Quat::lookRotation(d, up));
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::axisAngle(axis, degrees);
    Vec3 p = position();
    setPosition(point + q * (p - point));
    setRotation(q * rotation());
}

void Transform::rotateLocal(Vec3 eulerDegrees) {
    // The turn is multiplied on the right to act in the object's own axes; rotateWorld puts it on
    // the left for world axes.
    setLocalRotation(rot_ * Quat::euler(eulerDegrees));
}

void Transform::rotateWorld(Vec3 eulerDegrees) {
    setRotation(Quat::euler(eulerDegrees) * rotation());
}

}  // namespace rw
