#pragma once
// A collision shape on a scene object. It belongs to the rigid body of the
// nearest object up the parent chain (its own included) that has a running
// RigidBody; without one it is static level geometry. A trigger collider
// does not push anything: it reports overlaps as enter and leave events.
//
// Shapes: "box" and "ramp" (a wedge that rises along +z, full extents in
// `size`), "sphere" (`radius`), "capsule" (`radius`, total `height`, along
// y), "mesh" (the OBJ asset assets/meshes/`mesh`.obj: a triangle mesh when
// static, its convex hull on a body or with `convex`). Sizes are scaled by
// the object's scale; `center` is the shape's offset in the object's space.
// Bad values are refused when the scene is loaded.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/math.h"

namespace rw {

struct MeshData;

class Collider : public Component {
    RW_COMPONENT(Collider)
public:
    std::string shape = "box";
    Vec3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 2;
    Vec3 center{0, 0, 0};
    bool trigger = false;
    std::string mesh;
    bool convex = false;
    float friction = 0.6f;
    float bounciness = 0;

    static void declare(ClassBuilder<Collider>& c);

    // The mesh named by `mesh`, loaded and checked when the field is set.
    const std::shared_ptr<const MeshData>& meshData() const { return meshData_; }
    // True while the physics world has this collider.
    bool registered() const { return slot_ >= 0; }

protected:
    void activated() override;
    void deactivated() override;

private:
    friend class PhysicsWorld;
    std::shared_ptr<const MeshData> meshData_;
    int32_t slot_ = -1;
};

}  // namespace rw
