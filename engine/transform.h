#pragma once
// Where a scene object is: local pose relative to its parent, world pose
// derived through the hierarchy. Scale is carried per axis; world scale is
// the product along the parent chain (no shear).

#include <cstdint>

#include "engine/math.h"

namespace rw {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return pos_; }
    Quat localRotation() const { return rot_; }
    Vec3 localScale() const { return scale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    Vec3 localEuler() const { return rot_.toEuler(); }
    void setLocalEuler(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    void setPose(Vec3 world, Quat rotation);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Vec3 pointToWorld(Vec3 local) const;
    Vec3 directionToLocal(Vec3 worldDir) const;

    // Turns the object so its forward points at `target`.
    void lookAt(Vec3 target, Vec3 up = Vec3::up());
    // Rotates about an axis through `point`, moving and turning the object.
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    // Rotates by euler degrees in the object's own axes or in world axes.
    void rotateLocal(Vec3 eulerDegrees);
    void rotateWorld(Vec3 eulerDegrees);

    // Bumped by every change to this transform; lets the physics layer see
    // poses written by game code.
    uint64_t version() const { return version_; }
    // A watched transform puts its object on the scene's list of watched
    // writes (once until the list is taken): the physics layer watches
    // what its static pieces hang from, so it never polls them.
    void watch() { watched_ = true; }
    bool watched() const { return watched_; }

private:
    friend class SceneObject;
    friend class Scene;
    void changed();
    SceneObject& owner_;
    Vec3 pos_{};
    Quat rot_{};
    Vec3 scale_{1, 1, 1};
    uint64_t version_ = 0;
    bool watched_ = false;
    bool noted_ = false;  // on the scene's list of watched writes
};

}  // namespace rw
