/*
 * Ties a collider's scene fields to setters that check them, and tells the physics world when the
 * component starts or stops running. A checked setter returns an empty string on success or a
 * message on refusal, and a refused value leaves the old one in place. The shape and mesh setters
 * guard each other, so shape "mesh" is accepted only while mesh data is held. Setters only store
 * values; PhysicsWorld::Impl::buildShape reads them when it builds the shape.
 */
#include "engine/physics/collider.h"

#include "engine/engine.h"
#include "engine/physics/checked_field.h"
#include "engine/mesh_asset.h"
#include "engine/physics/physics_world.h"

namespace rw {

void Collider::declare(ClassBuilder<Collider>& c) {
    // Fields are assigned in key order, so "mesh" is known when "shape" is.
    c.custom(FieldInfo{"shape", FieldKind::String, {},
                       [](const Component& x) { return Value(static_cast<const Collider&>(x).shape); },
                       [](Component& x, const Value& v) -> std::string {
                           auto* s = v.as<std::string>();
                           if (!s) return "expected a string";
                           auto& col = static_cast<Collider&>(x);
                           if (*s != "box" && *s != "sphere" && *s != "capsule" && *s != "ramp" && *s != "mesh")
                               return "unknown shape \"" + *s + "\" (box, sphere, capsule, ramp or mesh)";
                           // Without loaded data, buildShape would fall through to its last branch
                           // and make a box from size.
                           if (*s == "mesh" && !col.meshData_)
                               return "shape \"mesh\" needs a mesh asset in the field mesh";
                           col.shape = *s;
                           return {};
                       }});
    c.custom(detail::checkedField<Collider, Vec3>("size", &Collider::size, [](const Vec3& v) {
        // A NaN extent fails its comparison too, so it is refused like zero.
        return v.x > 0 && v.y > 0 && v.z > 0 ? std::string() : std::string("every extent must be greater than 0");
    }));
    c.custom(detail::checkedField("radius", &Collider::radius, detail::positive()));
    // Zero is allowed because buildShape clamps the cylinder part: at scale 1, height 0 and radius
    // 0.5 give max(0, 0 - 1) = 0.
    c.custom(detail::checkedField("height", &Collider::height, detail::atLeast(0)));
    c.field("center", &Collider::center);
    c.field("trigger", &Collider::trigger);
    c.custom(FieldInfo{"mesh", FieldKind::String, {},
                       [](const Component& x) { return Value(static_cast<const Collider&>(x).mesh); },
                       [](Component& x, const Value& v) -> std::string {
                           auto* s = v.as<std::string>();
                           if (!s) return "expected a mesh asset name";
                           auto& col = static_cast<Collider&>(x);
                           if (s->empty()) {
                               // To drop the mesh, shape must be changed first.
                               if (col.shape == "mesh") return "shape \"mesh\" needs a mesh asset";
                               col.mesh.clear();
                               col.meshData_.reset();
                               return {};
                           }
                           // Loaded into a local, so a failed load keeps the old name and data
                           // together.
                           std::shared_ptr<const MeshData> data;
                           std::string err = loadMeshAsset(x.engine().assets(), x.engine().options().assetsDir, *s, data);
                           if (!err.empty()) return err;
                           col.mesh = *s;
                           col.meshData_ = std::move(data);
                           return {};
                       }});
    c.field("convex", &Collider::convex);
    c.custom(detail::checkedField("friction", &Collider::friction, detail::atLeast(0)));
    c.custom(detail::checkedField<Collider, float>("bounciness", &Collider::bounciness, [](const float& b) {
        return b >= 0 && b <= 1 ? std::string() : std::string("must be between 0 and 1");
    }));
}

void Collider::activated() { engine().physics().colliderActivated(*this); }
// The world drops this collider's overlap pairs and resets slot_ to -1, so registered() turns
// false.
void Collider::deactivated() { engine().physics().colliderDeactivated(*this); }

}  // namespace rw
