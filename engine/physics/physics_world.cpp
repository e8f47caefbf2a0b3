// The physics world over Bullet. Design notes:
//
// - Records, not pointers, in Bullet: every Bullet object carries the slot
//   and generation of our record in its user indices (and what kind of
//   record it is); records name their components, which are only freed
//   after they stopped running (and so after they left the world).
// - A rigid body's solid colliders are children of one compound shape whose
//   frame is the body's centre of mass. Trigger colliders never push, so
//   those on a body get a collision object of their own that follows the
//   body. Static colliders are plain collision objects.
// - Structure changes (activation, mass, kinematic switch) are applied at
//   the start of the next step; a body whose shape changes is taken out of
//   the Bullet world and put back, so no contact cache refers to an old
//   shape.
// - Trigger overlaps come from the contact manifolds that Bullet computes
//   anyway: a manifold with a no-response object and a point at or inside
//   contact distance zero is an overlap. Compound contacts carry the child
//   index, which names the collider.
// - One Bullet step per physics step, single-threaded, objects added in
//   scene order: the same run gives the same numbers.

#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_asset.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene_object.h"

namespace rw {

namespace {

constexpr float kGravity = -9.81f;

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 rv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat rq(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
bool finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
bool finite(const btTransform& t) {
    btQuaternion q = t.getRotation();
    return finite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) &&
           std::isfinite(q.z()) && std::isfinite(q.w());
}
Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// Collision groups: static pieces only meet bodies; bodies meet everything.
constexpr int kGroupStatic = 1 << 6;
constexpr int kGroupStaticTrigger = 1 << 7;
constexpr int kGroupBody = 1 << 8;
constexpr int kMaskStatic = kGroupBody;
constexpr int kMaskBody = kGroupStatic | kGroupStaticTrigger | kGroupBody;

// What a Bullet object's user index 3 says its record is.
constexpr int kTagCollider = 1;
constexpr int kTagBody = 2;

// Changes whenever this object's or an ancestor's transform is written, or
// the parent chain changes.
uint64_t poseKey(const SceneObject* o) {
    uint64_t k = 1469598103934665603ull;
    for (; o; o = o->parent()) {
        k = (k ^ o->transform().version()) * 1099511628211ull;
        k = (k ^ o->sequence()) * 1099511628211ull;
    }
    return k;
}

btTransform worldFrame(const SceneObject& o) {
    const Transform& t = o.transform();
    return btTransform(bt(t.rotation()), bt(t.position()));
}

// Rays. Bullet's ray test against convex shapes is iterative and loses
// precision on large shapes (a long straight of track is one big box), so
// boxes and convex hulls are intersected exactly here; other shapes go to
// Bullet's single-object ray test.
struct RayResult {
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};
    const btCollisionObject* object = nullptr;
    int child = -1;
};

// Clips the ray (local space, from a to b) against convex planes n.x <= d.
bool clipPlanes(const btVector3& a, const btVector3& b, const btVector3* normals, const btScalar* dists,
                int count, btScalar& tHit, btVector3& nHit) {
    btScalar tIn = 0, tOut = 1;
    btVector3 nIn(0, 0, 0);
    btVector3 d = b - a;
    for (int i = 0; i < count; ++i) {
        btScalar num = dists[i] - normals[i].dot(a);
        btScalar den = normals[i].dot(d);
        if (btFabs(den) < SIMD_EPSILON) {
            if (num < 0) return false;  // parallel and outside
            continue;
        }
        btScalar t = num / den;
        if (den < 0) {
            if (t > tIn) {
                tIn = t;
                nIn = normals[i];
            }
        } else if (t < tOut) {
            tOut = t;
        }
        if (tIn > tOut) return false;
    }
    if (nIn.isZero()) return false;  // starts inside: no surface hit
    tHit = tIn;
    nHit = nIn;
    return true;
}

bool rayConvex(const btCollisionShape* shape, const btTransform& frame, const btVector3& from,
               const btVector3& to, btScalar& t, btVector3& n, bool& handled) {
    handled = true;
    btTransform inv = frame.inverse();
    btVector3 a = inv * from, b = inv * to;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        const btVector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        const btScalar dists[6] = {h.x(), h.x(), h.y(), h.y(), h.z(), h.z()};
        if (!clipPlanes(a, b, normals, dists, 6, t, n)) return false;
    } else if (shape->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE) {
        const btConvexPolyhedron* poly = static_cast<const btConvexHullShape*>(shape)->getConvexPolyhedron();
        if (!poly) {
            handled = false;
            return false;
        }
        btScalar margin = shape->getMargin();
        std::vector<btVector3> normals;
        std::vector<btScalar> dists;
        for (int i = 0; i < poly->m_faces.size(); ++i) {
            const btFace& f = poly->m_faces[i];
            normals.emplace_back(f.m_plane[0], f.m_plane[1], f.m_plane[2]);
            dists.push_back(-f.m_plane[3] + margin);
        }
        if (!clipPlanes(a, b, normals.data(), dists.data(), int(normals.size()), t, n)) return false;
    } else {
        handled = false;
        return false;
    }
    n = frame.getBasis() * n;
    return true;
}

struct RayCollector : btBroadphaseRayCallback {
    std::vector<const btCollisionObject*> found;
    RayCollector(const btVector3& from, const btVector3& to) {
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* p) override {
        found.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
        return true;
    }
};

// The nearest solid hit along from..to, skipping `self` and triggers.
RayResult castSolidRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                       const btCollisionObject* self) {
    RayResult best;
    RayCollector collect(from, to);
    world.getBroadphase()->rayTest(from, to, collect);
    // Bullet's order of candidates depends on its tree; ties go to the
    // object added first, so the answer does not.
    std::sort(collect.found.begin(), collect.found.end(), [](const btCollisionObject* x, const btCollisionObject* y) {
        return x->getWorldArrayIndex() < y->getWorldArrayIndex();
    });
    for (const btCollisionObject* o : collect.found) {
        if (o == self || !o->hasContactResponse()) continue;
        const btCollisionShape* shape = o->getCollisionShape();
        auto test = [&](const btCollisionShape* s, const btTransform& frame, int child) {
            btScalar t;
            btVector3 n;
            bool handled;
            if (rayConvex(s, frame, from, to, t, n, handled)) {
                if (t < best.fraction) best = {t, n, o, child};
                return;
            }
            if (handled) return;
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            cb.m_closestHitFraction = best.fraction;
            btTransform rf(btQuaternion::getIdentity(), from), rt(btQuaternion::getIdentity(), to);
            btCollisionWorld::rayTestSingle(rf, rt, const_cast<btCollisionObject*>(o), s, frame, cb);
            if (cb.hasHit() && cb.m_closestHitFraction < best.fraction)
                best = {cb.m_closestHitFraction, cb.m_hitNormalWorld.normalized(), o, child};
        };
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* c = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < c->getNumChildShapes(); ++i)
                test(c->getChildShape(i), o->getWorldTransform() * c->getChildTransform(i), i);
        } else {
            test(shape, o->getWorldTransform(), -1);
        }
    }
    return best;
}

// Wheel rays: the nearest solid hit that is not the car itself.
struct WheelRaycaster : btVehicleRaycaster {
    btCollisionWorld* world;
    const btCollisionObject* self;
    WheelRaycaster(btCollisionWorld* w, const btCollisionObject* s) : world(w), self(s) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        RayResult r = castSolidRay(*world, from, to, self);
        if (!r.object) return nullptr;
        result.m_hitPointInWorld = from.lerp(to, r.fraction);
        result.m_hitNormalInWorld = r.normal.normalized();
        result.m_distFraction = r.fraction;
        return const_cast<btCollisionObject*>(r.object);
    }
};

struct ColliderRec {
    Collider* comp = nullptr;
    uint32_t gen = 1;
    bool live = false;
    bool placed = false;  // has a shape in the world (on a body or static)
    uint64_t seq = 0;
    int body = -1;        // owning body record, or -1: static
    int child = -1;       // index among the body's compound children
    bool trigger = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static colliders, triggers
    btTransform offset = btTransform::getIdentity();  // the centre offset, scaled
    btTransform onBody = btTransform::getIdentity();  // a body's trigger: its frame on the body
    uint64_t poseKey = 0;
};

struct WheelRec {
    WheelCollider* comp = nullptr;
    uint32_t gen = 1;
    bool live = false;
    uint64_t seq = 0;
    int body = -1;
    int index = -1;  // wheel index in the body's vehicle
};

struct BodyRec {
    RigidBody* comp = nullptr;
    uint32_t gen = 1;
    bool live = false;
    uint64_t seq = 0;
    bool dirty = true;    // shape, mass or kinematic state to rebuild
    bool inWorld = false;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btRigidBody> body;
    std::vector<int> solids;    // collider records, compound child order
    std::vector<int> triggers;  // trigger collider records on this body
    std::vector<int> wheels;    // wheel records, vehicle wheel order
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<std::unique_ptr<btCollisionShape>> retired;  // freed at the next rebuild
    btVector3 com{0, 0, 0};  // centre of mass in the holder's frame
    btTransform lastGood = btTransform::getIdentity();
    uint64_t poseKey = 0;
    bool kinematic = false;
};

struct PairKey {
    uint64_t lo = 0, hi = 0;  // collider sequences, lo < hi
    bool operator<(const PairKey& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
    bool operator==(const PairKey& o) const { return lo == o.lo && hi == o.hi; }
};

struct Pair {
    PairKey key;
    int a = -1, b = -1;  // collider records of lo and hi
    bool announced = false;
};

// One side of an event, captured when it is queued; every pointer stays
// valid until the end of the frame.
struct Side {
    Collider* collider = nullptr;
    SceneObject* obj = nullptr;
    SceneObject* holder = nullptr;  // the object of the collider's body
    uint64_t bodySeq = 0;           // 0: static
    uint64_t seq = 0;
};

struct Event {
    PairKey key;
    Side lo, hi;
    bool enter = false;
};

}  // namespace

struct PhysicsWorld::Impl : btOverlapFilterCallback {
    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<ColliderRec> colliders;
    std::vector<BodyRec> bodies;
    std::vector<WheelRec> wheels;
    std::vector<int> freeColliders, freeBodies, freeWheels;
    bool ownersDirty = false;

    // Triangle meshes, one per mesh asset, shared by every static collider.
    struct MeshShape {
        std::shared_ptr<const MeshData> data;
        std::unique_ptr<btTriangleIndexVertexArray> array;
        std::unique_ptr<btBvhTriangleMeshShape> shape;
    };
    std::map<const MeshData*, MeshShape> meshes;

    std::vector<Pair> pairs;  // sorted by key
    std::map<std::pair<uint64_t, uint64_t>, int> bodyCounts;  // (body, other collider) -> overlaps
    std::vector<Event> queue;
    bool dispatching = false;
    uint64_t steps = 0;

    explicit Impl(Engine& e) : engine(e) {
        world.setGravity(btVector3(0, kGravity, 0));
        // Static pieces keep their bounds until we move them (and then say
        // so); only moving bodies need new bounds every step.
        world.setForceUpdateAllAabbs(false);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(this);
    }

    ~Impl() override {
        // Components may already be gone: free Bullet objects only.
        for (auto& b : bodies) {
            if (b.vehicle) world.removeAction(b.vehicle.get());
            if (b.inWorld) world.removeRigidBody(b.body.get());
        }
        for (auto& c : colliders)
            if (c.object && c.object->getBroadphaseHandle()) world.removeCollisionObject(c.object.get());
    }

    // ---- Bullet callbacks -------------------------------------------------

    int ownerOf(const btCollisionObject* o) const {
        int slot = o->getUserIndex();
        if (o->getUserIndex3() == kTagBody) return slot;
        if (o->getUserIndex3() == kTagCollider && slot >= 0 && size_t(slot) < colliders.size())
            return colliders[size_t(slot)].body;
        return -1;
    }

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        // A body's own trigger colliders never meet the body.
        int a = ownerOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        int b = ownerOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a < 0 || a != b;
    }

    // ---- records ----------------------------------------------------------

    template <class Rec>
    static int allocate(std::vector<Rec>& v, std::vector<int>& freeList) {
        if (!freeList.empty()) {
            int i = freeList.back();
            freeList.pop_back();
            return i;
        }
        v.emplace_back();
        return int(v.size() - 1);
    }

    template <class Rec>
    static void release(std::vector<Rec>& v, std::vector<int>& freeList, int i) {
        uint32_t gen = v[size_t(i)].gen + 1;
        v[size_t(i)] = Rec{};
        v[size_t(i)].gen = gen == 0 ? 1 : gen;
        freeList.push_back(i);
    }

    void tag(btCollisionObject& o, int kind, int slot, uint32_t gen) {
        o.setUserIndex(slot);
        o.setUserIndex2(int(gen));
        o.setUserIndex3(kind);
    }

    // The collider record a contact on this Bullet object names, or -1.
    int colliderFor(const btCollisionObject* o, int childIndex) const {
        int slot = o->getUserIndex();
        if (slot < 0) return -1;
        if (o->getUserIndex3() == kTagCollider) {
            if (size_t(slot) >= colliders.size()) return -1;
            const ColliderRec& r = colliders[size_t(slot)];
            return r.live && int(r.gen) == o->getUserIndex2() ? slot : -1;
        }
        if (o->getUserIndex3() == kTagBody) {
            if (size_t(slot) >= bodies.size()) return -1;
            const BodyRec& b = bodies[size_t(slot)];
            if (!b.live || int(b.gen) != o->getUserIndex2() || b.solids.empty()) return -1;
            if (childIndex >= 0 && size_t(childIndex) < b.solids.size()) return b.solids[size_t(childIndex)];
            return b.solids.size() == 1 ? b.solids[0] : -1;
        }
        return -1;
    }

    // Nearest running body up the parent chain, or -1.
    int findOwner(SceneObject* o) const {
        for (; o; o = o->parent()) {
            for (auto& c : o->components()) {
                auto* rb = dynamic_cast<RigidBody*>(c.get());
                if (rb && rb->slot_ >= 0 && bodies[size_t(rb->slot_)].live) return rb->slot_;
            }
        }
        return -1;
    }

    void log(const std::string& line) { engine.log().write("physics: " + line); }

    // ---- shapes -----------------------------------------------------------

    btBvhTriangleMeshShape* meshShape(const std::shared_ptr<const MeshData>& data) {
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

    static std::unique_ptr<btConvexHullShape> hull(const std::vector<btVector3>& pts) {
        auto h = std::make_unique<btConvexHullShape>();
        for (auto& p : pts) h->addPoint(p, false);
        h->recalcLocalAabb();
        h->setMargin(0.01f);
        // Face planes: exact rays, and clipping contacts against boxes.
        h->initializePolyhedralFeatures();
        return h;
    }

    // Builds the collider's shape at the object's current scale.
    void buildShape(ColliderRec& r, bool onBody) {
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
            r.shape = hull({{-hx, -hy, -hz}, {hx, -hy, -hz}, {-hx, -hy, hz}, {hx, -hy, hz},
                            {-hx, hy, hz}, {hx, hy, hz}});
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

    // ---- structure --------------------------------------------------------

    // Takes the collider out of wherever it is (its body or the static world).
    void unplace(ColliderRec& r, int slot) {
        if (r.object) {
            if (r.object->getBroadphaseHandle()) world.removeCollisionObject(r.object.get());
            r.object.reset();
        }
        if (r.body >= 0) {
            BodyRec& b = bodies[size_t(r.body)];
            auto& list = r.trigger ? b.triggers : b.solids;
            list.erase(std::remove(list.begin(), list.end(), slot), list.end());
            b.dirty = true;
            // The compound may still refer to the shape until it is rebuilt.
            if (r.shape && !r.trigger) b.retired.push_back(std::move(r.shape));
        }
        r.shape.reset();
        r.body = -1;
        r.child = -1;
        r.placed = false;
    }

    void place(ColliderRec& r, int slot) {
        r.trigger = r.comp->trigger;
        int owner = findOwner(&r.comp->object());
        r.body = owner;
        buildShape(r, owner >= 0);
        if (owner >= 0) {
            BodyRec& b = bodies[size_t(owner)];
            auto& list = r.trigger ? b.triggers : b.solids;
            list.insert(std::upper_bound(list.begin(), list.end(), slot,
                                         [&](int x, int y) { return colliders[size_t(x)].seq < colliders[size_t(y)].seq; }),
                        slot);
            b.dirty = true;
        } else {
            r.object = std::make_unique<btCollisionObject>();
            r.object->setCollisionShape(r.shape.get());
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            r.object->setCollisionFlags(flags);
            r.object->setActivationState(ISLAND_SLEEPING);
            r.object->setFriction(r.comp->friction);
            r.object->setRestitution(r.comp->bounciness);
            tag(*r.object, kTagCollider, slot, r.gen);
            r.poseKey = poseKey(&r.comp->object());
            r.object->setWorldTransform(worldFrame(r.comp->object()) * r.offset);
            world.addCollisionObject(r.object.get(), r.trigger ? kGroupStaticTrigger : kGroupStatic, kMaskStatic);
        }
        r.placed = true;
    }

    void removeBodyFromWorld(BodyRec& b) {
        if (b.vehicle) {
            world.removeAction(b.vehicle.get());
            b.vehicle.reset();
            b.raycaster.reset();
        }
        for (int t : b.triggers) {
            ColliderRec& r = colliders[size_t(t)];
            if (r.object && r.object->getBroadphaseHandle()) world.removeCollisionObject(r.object.get());
        }
        if (b.inWorld) world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    btTransform bodyFrameFromObject(const BodyRec& b) const {
        btTransform holder = worldFrame(b.comp->object());
        return holder * btTransform(btQuaternion::getIdentity(), b.com);
    }

    void rebuildBody(int slot) {
        BodyRec& b = bodies[size_t(slot)];
        RigidBody& rb = *b.comp;
        removeBodyFromWorld(b);
        Vec3 hs = rb.object().transform().lossyScale();
        b.com = bt({rb.centerOfMass.x * hs.x, rb.centerOfMass.y * hs.y, rb.centerOfMass.z * hs.z});
        btTransform frame = bodyFrameFromObject(b);
        if (!finite(frame)) frame = b.lastGood;
        btTransform inv = frame.inverse();

        auto compound = std::make_unique<btCompoundShape>(true, int(b.solids.size()));
        float friction = 0.6f, bounce = 0;
        for (size_t i = 0; i < b.solids.size(); ++i) {
            ColliderRec& r = colliders[size_t(b.solids[i])];
            if (!r.shape) buildShape(r, true);
            btTransform local = inv * worldFrame(r.comp->object()) * r.offset;
            compound->addChildShape(local, r.shape.get());
            r.child = int(i);
            if (i == 0) {
                friction = r.comp->friction;
                bounce = r.comp->bounciness;
            }
        }
        for (int t : b.triggers) {
            ColliderRec& r = colliders[size_t(t)];
            if (!r.shape) buildShape(r, true);
            r.onBody = inv * worldFrame(r.comp->object()) * r.offset;
            r.object = std::make_unique<btCollisionObject>();
            r.object->setCollisionShape(r.shape.get());
            r.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
            r.object->setActivationState(DISABLE_DEACTIVATION);
            tag(*r.object, kTagCollider, t, r.gen);
            r.object->setWorldTransform(frame * r.onBody);
        }

        const bool kinematic = rb.isKinematic();
        const float mass = kinematic ? 0.0f : rb.mass();
        btCollisionShape* shape;
        if (b.solids.empty()) {
            if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
            shape = b.empty.get();
        } else {
            shape = compound.get();
        }
        btVector3 inertia(0, 0, 0);
        if (!kinematic) {
            if (b.solids.empty()) {
                inertia = btVector3(1, 1, 1) * (0.4f * mass);
            } else {
                compound->calculateLocalInertia(mass, inertia);
            }
        }
        if (!b.body) {
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            b.body = std::make_unique<btRigidBody>(info);
            tag(*b.body, kTagBody, slot, b.gen);
        } else {
            b.body->setCollisionShape(shape);
            b.body->setMassProps(mass, inertia);
        }
        b.compound = std::move(compound);  // the old one is no longer referenced
        b.retired.clear();
        btRigidBody& body = *b.body;
        int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                 btCollisionObject::CF_STATIC_OBJECT |
                                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        body.setCollisionFlags(flags);
        body.setFlags(rb.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
        body.setActivationState(DISABLE_DEACTIVATION);
        body.setFriction(friction);
        body.setRestitution(bounce);
        body.setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angularDrag, 0.0f, 1.0f));
        body.setWorldTransform(frame);
        body.setInterpolationWorldTransform(frame);
        if (kinematic) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            body.setLinearVelocity(bt(rb.velocity_));
            body.setAngularVelocity(bt(rb.angularVelocity_));
        }
        body.updateInertiaTensor();
        if (!b.solids.empty()) {
            // Fast bodies against thin track pieces: sweep a small sphere
            // when the body moves more than half its smallest extent in a
            // step. The sphere stays well inside the body, so a car that
            // skims along the track is never caught by its own sweep.
            btVector3 mn, mx;
            b.compound->getAabb(btTransform::getIdentity(), mn, mx);
            btScalar ext = (mx - mn).minAxis();
            body.setCcdMotionThreshold(0.5f * ext);
            body.setCcdSweptSphereRadius(0.15f * ext);
        }
        world.addRigidBody(&body, kGroupBody, kMaskBody);
        body.setGravity(rb.useGravity ? btVector3(0, kGravity, 0) : btVector3(0, 0, 0));
        b.inWorld = true;
        b.kinematic = kinematic;
        b.lastGood = frame;
        b.poseKey = poseKey(&rb.object());
        for (int t : b.triggers) {
            ColliderRec& r = colliders[size_t(t)];
            world.addCollisionObject(r.object.get(), kGroupBody, kMaskBody);
        }
        buildVehicle(slot);
        b.dirty = false;
    }

    void buildVehicle(int slot) {
        BodyRec& b = bodies[size_t(slot)];
        if (b.vehicle) {
            world.removeAction(b.vehicle.get());
            b.vehicle.reset();
            b.raycaster.reset();
        }
        if (b.wheels.empty() || !b.body) return;
        b.raycaster = std::make_unique<WheelRaycaster>(&world, b.body.get());
        btRaycastVehicle::btVehicleTuning tuning;
        b.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), b.raycaster.get());
        b.vehicle->setCoordinateSystem(0, 1, 2);
        btTransform inv = b.body->getWorldTransform().inverse();
        for (size_t i = 0; i < b.wheels.size(); ++i) {
            WheelRec& w = wheels[size_t(b.wheels[i])];
            const WheelCollider& wc = *w.comp;
            btVector3 mount = inv * bt(wc.object().transform().position());
            b.vehicle->addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), wc.suspensionRest,
                                wc.radius, tuning, wc.front);
            w.index = int(i);
        }
        pushWheelTuning(b);
        b.vehicle->resetSuspension();
        world.addAction(b.vehicle.get());
    }

    void pushWheelTuning(BodyRec& b) {
        for (size_t i = 0; i < b.wheels.size(); ++i) {
            const WheelCollider& wc = *wheels[size_t(b.wheels[i])].comp;
            btWheelInfo& info = b.vehicle->getWheelInfo(int(i));
            info.m_wheelsRadius = wc.radius;
            info.m_suspensionRestLength1 = wc.suspensionRest;
            info.m_maxSuspensionTravelCm = wc.suspensionTravel * 100;
            info.m_suspensionStiffness = wc.stiffness;
            info.m_wheelsDampingCompression = wc.damping;
            info.m_wheelsDampingRelaxation = wc.damping;
            info.m_frictionSlip = wc.friction;
            info.m_rollInfluence = wc.rollInfluence;
            info.m_maxSuspensionForce = 1e9f;
        }
    }

    void sync() {
        if (ownersDirty) {
            ownersDirty = false;
            for (size_t i = 0; i < colliders.size(); ++i) {
                ColliderRec& r = colliders[i];
                if (r.live && r.placed && findOwner(&r.comp->object()) != r.body) unplace(r, int(i));
            }
            for (size_t i = 0; i < wheels.size(); ++i) {
                WheelRec& w = wheels[i];
                if (!w.live) continue;
                int owner = findOwner(&w.comp->object());
                if (owner == w.body) continue;
                if (w.body >= 0) {
                    auto& l = bodies[size_t(w.body)].wheels;
                    l.erase(std::remove(l.begin(), l.end(), int(i)), l.end());
                    bodies[size_t(w.body)].dirty = true;
                }
                w.body = -1;
                w.index = -1;
            }
        }
        for (size_t i = 0; i < colliders.size(); ++i) {
            ColliderRec& r = colliders[i];
            if (r.live && !r.placed) place(r, int(i));
        }
        for (size_t i = 0; i < wheels.size(); ++i) {
            WheelRec& w = wheels[i];
            if (!w.live || w.body >= 0) continue;
            int owner = findOwner(&w.comp->object());
            if (owner < 0) continue;  // a wheel without a body does nothing
            w.body = owner;
            auto& l = bodies[size_t(owner)].wheels;
            l.insert(std::upper_bound(l.begin(), l.end(), int(i),
                                      [&](int x, int y) { return wheels[size_t(x)].seq < wheels[size_t(y)].seq; }),
                     int(i));
            bodies[size_t(owner)].dirty = true;
        }
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i].live && bodies[i].dirty) rebuildBody(int(i));
    }

    // ---- poses ------------------------------------------------------------

    void takeOverPoses() {
        for (auto& b : bodies) {
            if (!b.live || !b.inWorld) continue;
            SceneObject& o = b.comp->object();
            uint64_t key = poseKey(&o);
            if (key == b.poseKey) continue;
            btTransform frame = bodyFrameFromObject(b);
            if (!finite(frame)) {
                log("refused a pose that is not finite for " + o.path());
                writePose(b, b.body->getWorldTransform());
                continue;
            }
            b.body->setWorldTransform(frame);
            // A dynamic body jumps there; a kinematic one moves there, and
            // its velocity follows from the move.
            if (!b.kinematic) b.body->setInterpolationWorldTransform(frame);
            b.lastGood = frame;
            b.poseKey = key;
            for (int t : b.triggers) {
                ColliderRec& r = colliders[size_t(t)];
                if (r.object) r.object->setWorldTransform(frame * r.onBody);
            }
        }
        for (auto& r : colliders) {
            if (!r.live || !r.object || r.body >= 0) continue;
            uint64_t key = poseKey(&r.comp->object());
            if (key == r.poseKey) continue;
            r.poseKey = key;
            btTransform t = worldFrame(r.comp->object()) * r.offset;
            if (!finite(t)) {
                log("refused a pose that is not finite for " + r.comp->object().path());
                continue;
            }
            r.object->setWorldTransform(t);
            world.updateSingleAabb(r.object.get());
        }
    }

    void writePose(BodyRec& b, const btTransform& frame) {
        btTransform holder = frame * btTransform(btQuaternion::getIdentity(), -b.com);
        SceneObject& o = b.comp->object();
        o.transform().setPose(rv(holder.getOrigin()), rq(holder.getRotation()));
        b.poseKey = poseKey(&o);
    }

    void applyInputs(float dt) {
        for (auto& b : bodies) {
            if (!b.live || !b.inWorld) continue;
            RigidBody& rb = *b.comp;
            if (!b.kinematic) {
                if (rb.pendingImpulse_ != Vec3{}) b.body->applyCentralImpulse(bt(rb.pendingImpulse_));
                if (rb.pendingAngularImpulse_ != Vec3{}) b.body->applyTorqueImpulse(bt(rb.pendingAngularImpulse_));
                if (rb.pendingAngularDv_ != Vec3{})
                    b.body->setAngularVelocity(b.body->getAngularVelocity() + bt(rb.pendingAngularDv_));
            }
            rb.pendingImpulse_ = rb.pendingAngularImpulse_ = rb.pendingAngularDv_ = Vec3{};
            if (b.vehicle) {
                pushWheelTuning(b);
                for (size_t i = 0; i < b.wheels.size(); ++i) {
                    const WheelCollider& wc = *wheels[size_t(b.wheels[i])].comp;
                    int wi = int(i);
                    b.vehicle->applyEngineForce(wc.driveForce(), wi);
                    // Bullet takes the brake as the most rolling impulse per step.
                    b.vehicle->setBrake(wc.brakeForce() * dt, wi);
                    b.vehicle->setSteeringValue(wc.steerAngle() * SIMD_RADS_PER_DEG, wi);
                }
            }
        }
    }

    void readBack() {
        for (auto& b : bodies) {
            if (!b.live || !b.inWorld) continue;
            RigidBody& rb = *b.comp;
            btRigidBody& body = *b.body;
            if (!finite(body.getWorldTransform()) || !finite(body.getLinearVelocity()) ||
                !finite(body.getAngularVelocity())) {
                // Never let a blown-up body spread non-finite numbers.
                log("reset a body whose motion stopped being finite: " + rb.object().path());
                body.setWorldTransform(b.lastGood);
                body.setInterpolationWorldTransform(b.lastGood);
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
                if (b.vehicle) b.vehicle->resetSuspension();
            }
            rb.velocity_ = rv(body.getLinearVelocity());
            rb.angularVelocity_ = rv(body.getAngularVelocity());
            if (!b.kinematic) {
                b.lastGood = body.getWorldTransform();
                writePose(b, body.getWorldTransform());
            }
            for (int t : b.triggers) {
                ColliderRec& r = colliders[size_t(t)];
                if (r.object) r.object->setWorldTransform(body.getWorldTransform() * r.onBody);
            }
            if (b.vehicle) {
                for (size_t i = 0; i < b.wheels.size(); ++i) {
                    WheelCollider& wc = *wheels[size_t(b.wheels[i])].comp;
                    int wi = int(i);
                    const btWheelInfo& info = b.vehicle->getWheelInfo(wi);
                    // Read the contact first: the wheel transform update clears it.
                    wc.grounded_ = info.m_raycastInfo.m_isInContact;
                    wc.known_ = true;
                    wc.contactPoint_ = rv(info.m_raycastInfo.m_contactPointWS);
                    wc.contactNormal_ = rv(info.m_raycastInfo.m_contactNormalWS);
                    wc.suspensionLength_ = info.m_raycastInfo.m_suspensionLength;
                    b.vehicle->updateWheelTransform(wi, false);
                    wc.center_ = rv(info.m_worldTransform.getOrigin());
                    float deg = info.m_rotation * SIMD_DEGS_PER_RAD;
                    deg = std::fmod(deg, 360.0f);
                    wc.spinDeg_ = deg < 0 ? deg + 360.0f : deg;
                }
            }
        }
    }

    // ---- trigger events ---------------------------------------------------

    Side sideOf(int slot) const {
        const ColliderRec& r = colliders[size_t(slot)];
        Side s;
        s.collider = r.comp;
        s.obj = &r.comp->object();
        s.seq = r.seq;
        if (r.body >= 0) {
            const BodyRec& b = bodies[size_t(r.body)];
            s.holder = &b.comp->object();
            s.bodySeq = b.seq;
        }
        return s;
    }

    void queueEvent(const Pair& p, bool enter) {
        queue.push_back(Event{p.key, sideOf(p.a), sideOf(p.b), enter});
    }

    std::vector<Pair> currentOverlaps() {
        std::vector<Pair> out;
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (a->hasContactResponse() && b->hasContactResponse()) continue;
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (pt.getDistance() > 0) continue;
                int ca = colliderFor(a, pt.m_index0);
                int cb = colliderFor(b, pt.m_index1);
                if (ca < 0 || cb < 0 || ca == cb) continue;
                const ColliderRec& ra = colliders[size_t(ca)];
                const ColliderRec& rb = colliders[size_t(cb)];
                if (!ra.trigger && !rb.trigger) continue;
                Pair p;
                if (ra.seq < rb.seq) {
                    p.key = {ra.seq, rb.seq};
                    p.a = ca;
                    p.b = cb;
                } else {
                    p.key = {rb.seq, ra.seq};
                    p.a = cb;
                    p.b = ca;
                }
                out.push_back(p);
            }
        }
        std::sort(out.begin(), out.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
        out.erase(std::unique(out.begin(), out.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                  out.end());
        return out;
    }

    void compareOverlaps() {
        std::vector<Pair> now = currentOverlaps();
        std::vector<const Pair*> left;
        std::vector<size_t> entered;
        size_t i = 0, j = 0;
        while (i < pairs.size() || j < now.size()) {
            if (j == now.size() || (i < pairs.size() && pairs[i].key < now[j].key)) {
                if (pairs[i].announced) left.push_back(&pairs[i]);
                ++i;
            } else if (i == pairs.size() || now[j].key < pairs[i].key) {
                entered.push_back(j);
                ++j;
            } else {
                now[j].announced = pairs[i].announced;
                if (!pairs[i].announced) entered.push_back(j);  // its enter never went out
                ++i;
                ++j;
            }
        }
        for (const Pair* p : left) queueEvent(*p, false);
        for (size_t k : entered) queueEvent(now[k], true);
        pairs = std::move(now);
        flush();
    }

    Pair* findPair(const PairKey& key) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                   [](const Pair& p, const PairKey& k) { return p.key < k; });
        return it != pairs.end() && it->key == key ? &*it : nullptr;
    }

    static void tell(SceneObject* obj, const TriggerContact& c, bool enter) {
        if (!obj) return;
        std::vector<Component*> comps;
        comps.reserve(obj->components().size());
        for (auto& x : obj->components()) comps.push_back(x.get());
        for (Component* x : comps) {
            if (!x->running()) continue;
            if (enter)
                x->triggerEntered(c);
            else
                x->triggerLeft(c);
        }
    }

    void deliverSide(const Side& self, const Side& other, bool enter) {
        TriggerContact c;
        c.other = other.obj;
        c.otherCollider = other.collider;
        c.self = self.obj;
        c.selfCollider = self.collider;
        if (self.holder != self.obj) tell(self.obj, c, enter);
        if (!self.holder) return;
        // The body's object hears once per body: first collider in, last out.
        auto key = std::make_pair(self.bodySeq, other.seq);
        if (enter) {
            if (++bodyCounts[key] == 1) tell(self.holder, c, true);
        } else {
            auto it = bodyCounts.find(key);
            if (it == bodyCounts.end()) return;
            if (--it->second <= 0) {
                bodyCounts.erase(it);
                tell(self.holder, c, false);
            }
        }
    }

    void flush() {
        if (dispatching) return;  // the running delivery will reach them
        dispatching = true;
        for (size_t i = 0; i < queue.size(); ++i) {
            Event e = queue[i];
            if (e.enter) {
                // Skip an overlap that ended (a collider deactivated) before
                // its enter could go out.
                Pair* p = findPair(e.key);
                if (!p || p->announced) continue;
                p->announced = true;
            }
            deliverSide(e.lo, e.hi, e.enter);
            deliverSide(e.hi, e.lo, e.enter);
        }
        queue.clear();
        dispatching = false;
    }

    // Leaves for every overlap of a collider that stops running.
    void dropPairsOf(uint64_t seq) {
        std::vector<Pair> keep;
        keep.reserve(pairs.size());
        for (const Pair& p : pairs) {
            if (p.key.lo == seq || p.key.hi == seq) {
                if (p.announced) queueEvent(p, false);
            } else {
                keep.push_back(p);
            }
        }
        pairs = std::move(keep);
    }

    void forgetBodyCounts(uint64_t bodySeq) {
        for (auto it = bodyCounts.begin(); it != bodyCounts.end();)
            it = it->first.first == bodySeq ? bodyCounts.erase(it) : std::next(it);
    }
};

// ---- PhysicsWorld -----------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return {0, kGravity, 0}; }
uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }
size_t PhysicsWorld::overlapCount() const { return impl_->pairs.size(); }

size_t PhysicsWorld::bodyCount() const {
    size_t n = 0;
    for (auto& b : impl_->bodies) n += b.live;
    return n;
}

size_t PhysicsWorld::colliderCount() const {
    size_t n = 0;
    for (auto& c : impl_->colliders) n += c.live;
    return n;
}

void PhysicsWorld::step(float dt) {
    Impl& m = *impl_;
    ++m.steps;
    m.sync();
    m.takeOverPoses();
    m.applyInputs(dt);
    m.world.stepSimulation(dt, 0, dt);
    m.readBack();
    m.compareOverlaps();
}

bool PhysicsWorld::raycast(Vec3 from, Vec3 direction, float maxDistance, RayHit* hit) {
    Impl& m = *impl_;
    if (!from.finite() || !direction.finite() || !std::isfinite(maxDistance) || maxDistance <= 0) return false;
    Vec3 d = direction.normalized();
    if (d.length() < 0.5f) return false;
    m.sync();
    btVector3 a = bt(from), b = bt(from + d * maxDistance);
    RayResult r = castSolidRay(m.world, a, b, nullptr);
    if (!r.object) return false;
    if (hit) {
        hit->point = rv(a.lerp(b, r.fraction));
        hit->normal = rv(r.normal.normalized());
        hit->distance = r.fraction * maxDistance;
        int slot = m.colliderFor(r.object, r.child);
        hit->collider = slot >= 0 ? m.colliders[size_t(slot)].comp : nullptr;
        hit->object = hit->collider ? &hit->collider->object() : nullptr;
        if (!hit->object && r.object->getUserIndex3() == kTagBody)
            hit->object = &m.bodies[size_t(r.object->getUserIndex())].comp->object();
    }
    return true;
}

void PhysicsWorld::bodyActivated(RigidBody& rb) {
    Impl& m = *impl_;
    if (rb.slot_ >= 0) return;
    int slot = Impl::allocate(m.bodies, m.freeBodies);
    BodyRec& b = m.bodies[size_t(slot)];
    b.comp = &rb;
    b.live = true;
    b.dirty = true;
    b.seq = rb.sequence();
    rb.slot_ = slot;
    m.ownersDirty = true;
}

void PhysicsWorld::bodyDeactivated(RigidBody& rb) {
    Impl& m = *impl_;
    if (rb.slot_ < 0) return;
    int slot = rb.slot_;
    BodyRec& b = m.bodies[size_t(slot)];
    m.removeBodyFromWorld(b);
    // Its colliders and wheels find their new owner at the next step.
    for (int s : std::vector<int>(b.solids)) m.unplace(m.colliders[size_t(s)], s);
    for (int s : std::vector<int>(b.triggers)) m.unplace(m.colliders[size_t(s)], s);
    for (int w : b.wheels) {
        m.wheels[size_t(w)].body = -1;
        m.wheels[size_t(w)].index = -1;
    }
    m.forgetBodyCounts(b.seq);
    Impl::release(m.bodies, m.freeBodies, slot);
    rb.slot_ = -1;
    m.ownersDirty = true;
}

void PhysicsWorld::bodyPropertiesChanged(RigidBody& rb) {
    Impl& m = *impl_;
    if (rb.slot_ < 0) return;
    BodyRec& b = m.bodies[size_t(rb.slot_)];
    b.dirty = true;
    if (rb.isKinematic() && b.body) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::bodyVelocityWritten(RigidBody& rb) {
    Impl& m = *impl_;
    if (rb.slot_ < 0) return;
    BodyRec& b = m.bodies[size_t(rb.slot_)];
    if (!b.body || b.kinematic) return;
    b.body->setLinearVelocity(bt(rb.velocity_));
    b.body->setAngularVelocity(bt(rb.angularVelocity_));
}

void PhysicsWorld::colliderActivated(Collider& c) {
    Impl& m = *impl_;
    if (c.slot_ >= 0) return;
    int slot = Impl::allocate(m.colliders, m.freeColliders);
    ColliderRec& r = m.colliders[size_t(slot)];
    r.comp = &c;
    r.live = true;
    r.seq = c.sequence();
    c.slot_ = slot;
}

void PhysicsWorld::colliderDeactivated(Collider& c) {
    Impl& m = *impl_;
    if (c.slot_ < 0) return;
    int slot = c.slot_;
    ColliderRec& r = m.colliders[size_t(slot)];
    m.dropPairsOf(r.seq);
    m.unplace(r, slot);
    Impl::release(m.colliders, m.freeColliders, slot);
    c.slot_ = -1;
    m.flush();
}

void PhysicsWorld::wheelActivated(WheelCollider& w) {
    Impl& m = *impl_;
    if (w.slot_ >= 0) return;
    int slot = Impl::allocate(m.wheels, m.freeWheels);
    WheelRec& r = m.wheels[size_t(slot)];
    r.comp = &w;
    r.live = true;
    r.seq = w.sequence();
    w.slot_ = slot;
}

void PhysicsWorld::wheelDeactivated(WheelCollider& w) {
    Impl& m = *impl_;
    if (w.slot_ < 0) return;
    int slot = w.slot_;
    WheelRec& r = m.wheels[size_t(slot)];
    if (r.body >= 0) {
        BodyRec& b = m.bodies[size_t(r.body)];
        b.wheels.erase(std::remove(b.wheels.begin(), b.wheels.end(), slot), b.wheels.end());
        // The vehicle refers to the wheel by index: rebuild it now.
        m.buildVehicle(r.body);
    }
    Impl::release(m.wheels, m.freeWheels, slot);
    w.slot_ = -1;
    w.grounded_ = false;
    w.known_ = false;
}

}  // namespace rw
