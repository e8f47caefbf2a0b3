// Collision shapes from the Collider components' fields, at the object's
// scale when the shape is built. Ramps of the same size share one hull. Ramps, and meshes on a body or marked
// convex, are convex hulls with face planes, which the exact rays and box
// contacts use. A static triangle mesh is built once per mesh asset and
// shared by every collider that names it, each scaling it for its object.

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <algorithm>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/mesh_asset.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/scene_object.h"

namespace rw {

using namespace phys;

namespace {

Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

std::unique_ptr<btConvexHullShape> hull(const std::vector<btVector3>& pts) {
    auto h = std::make_unique<btConvexHullShape>();
    for (auto& p : pts) h->addPoint(p, false);
    h->recalcLocalAabb();
    h->setMargin(0.01f);
    // Face planes: exact rays, and clipping contacts against boxes.
    h->initializePolyhedralFeatures();
    return h;
}

}  // namespace

btBvhTriangleMeshShape* PhysicsWorld::Impl::meshShape(const std::shared_ptr<const MeshData>& data) {
    auto it = meshes.find(data.get());
    if (it != meshes.end()) return it->second.shape.get();
    MeshShape m;
    m.data = data;
    m.array = std::make_unique<btTriangleIndexVertexArray>(
        int(data->triangleCount()), reinterpret_cast<int*>(const_cast<uint32_t*>(data->indices.data())),
        int(3 * sizeof(uint32_t)), int(data->vertices.size()),
        reinterpret_cast<btScalar*>(const_cast<Vec3*>(data->vertices.data())), int(sizeof(Vec3)));
    m.shape = std::make_unique<btBvhTriangleMeshShape>(m.array.get(), true);
    auto* s = m.shape.get();
    meshes.emplace(data.get(), std::move(m));
    return s;
}

std::shared_ptr<btCollisionShape> PhysicsWorld::Impl::sharedHull(
    const RampKey& key, const std::function<std::unique_ptr<btConvexHullShape>()>& make) {
    std::weak_ptr<btCollisionShape>& slot = ramps[key];
    if (auto h = slot.lock()) return h;
    std::shared_ptr<btCollisionShape> h = make();
    slot = h;
    return h;
}

// Builds the collider's shape at the object's current scale.
void PhysicsWorld::Impl::buildShape(ColliderRec& r, bool onBody) {
    const Collider& c = *r.comp;
    Vec3 s = absScale(r.comp->object().transform().lossyScale());
    float maxS = std::max({s.x, s.y, s.z});
    float xz = std::max(s.x, s.z);
    const std::string& kind = c.shape;
    if (kind == "sphere") {
        r.shape = std::make_unique<btSphereShape>(std::max(1e-3f, c.radius * maxS));
    } else if (kind == "capsule") {
        float rad = std::max(1e-3f, c.radius * xz);
        float cyl = std::max(0.0f, c.height * s.y - 2 * rad);
        r.shape = std::make_unique<btCapsuleShape>(rad, cyl);
    } else if (kind == "ramp") {
        float hx = c.size.x * s.x * 0.5f, hy = c.size.y * s.y * 0.5f, hz = c.size.z * s.z * 0.5f;
        r.shape = sharedHull({hx, hy, hz}, [&] {
            return hull({{-hx, -hy, -hz}, {hx, -hy, -hz}, {-hx, -hy, hz}, {hx, -hy, hz}, {-hx, hy, hz}, {hx, hy, hz}});
        });
    } else if (kind == "mesh" && c.meshData()) {
        const MeshData& m = *c.meshData();
        if (onBody || c.convex) {
            std::vector<btVector3> pts;
            for (Vec3 v : m.vertices) pts.push_back({v.x * s.x, v.y * s.y, v.z * s.z});
            r.shape = hull(pts);
        } else {
            r.shape = std::make_unique<btScaledBvhTriangleMeshShape>(meshShape(c.meshData()), bt(s));
        }
    } else {
        btVector3 half(std::max(1e-3f, c.size.x * s.x * 0.5f), std::max(1e-3f, c.size.y * s.y * 0.5f),
                       std::max(1e-3f, c.size.z * s.z * 0.5f));
        auto box = std::make_unique<btBoxShape>(half);
        box->setMargin(std::min(0.04f, 0.5f * half.minAxis()));
        r.shape = std::move(box);
    }
    r.offset = btTransform(btQuaternion::getIdentity(), bt({c.center.x * s.x, c.center.y * s.y, c.center.z * s.z}));
}

}  // namespace rw
