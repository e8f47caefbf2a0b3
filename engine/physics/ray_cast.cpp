// Rays against the physics world, for the world's raycast and for the
// wheels. Bullet's ray test against convex shapes is iterative and loses
// precision on large shapes (a long straight of track is one big box), so
// boxes and convex hulls are intersected exactly here, by clipping the ray
// against their face planes; other shapes go to Bullet's single-object ray
// test. The wheels' rays are the same rays, skipping the car's own body.

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <algorithm>
#include <vector>

#include "engine/physics/physics_world_impl.h"

namespace rw::phys {

namespace {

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

// The exact hit on a box or convex hull; `handled` is false for the shapes
// it does not know, which then go to Bullet.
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
    std::vector<const btCollisionObject*>& found;
    RayCollector(const btVector3& from, const btVector3& to, std::vector<const btCollisionObject*>& out) : found(out) {
        found.clear();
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

// The broadphase's leaves a ray crosses, handed on as Bullet's ray test does.
struct ProxyCollector : btDbvt::ICollide {
    btBroadphaseRayCallback& to;
    explicit ProxyCollector(btBroadphaseRayCallback& cb) : to(cb) {}
    void Process(const btDbvtNode* leaf) override { to.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

// Children of a compound whose bounds a ray crosses.
struct ChildCollector : btDbvt::ICollide {
    std::vector<int>& found;
    explicit ChildCollector(std::vector<int>& out) : found(out) { found.clear(); }
    void Process(const btDbvtNode* leaf) override { found.push_back(leaf->dataAsInt); }
};

// The nearest solid hit among `candidates` (sorted by world order), skipping
// `self`, triggers, and objects whose bounds the ray's box misses.
RayResult nearestAmong(const std::vector<const btCollisionObject*>& candidates, const btVector3& from,
                       const btVector3& to, const btCollisionObject* self) {
    thread_local std::vector<int> children;
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    RayResult best;
    for (const btCollisionObject* o : candidates) {
        if (o == self || !o->hasContactResponse()) continue;
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        if (p && !TestAabbAgainstAabb2(lo, hi, p->m_aabbMin, p->m_aabbMax)) continue;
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
            const btDbvt* tree = c->getDynamicAabbTree();
            if (tree && tree->m_root) {
                // Only the children whose bounds the ray crosses (a batch
                // of static pieces has hundreds), tested in child order.
                ChildCollector near(children);
                btTransform inv = o->getWorldTransform().inverse();
                btDbvt::rayTest(tree->m_root, inv * from, inv * to, near);
                std::sort(near.found.begin(), near.found.end());
                for (int i : near.found)
                    test(c->getChildShape(i), o->getWorldTransform() * c->getChildTransform(i), i);
            } else {
                for (int i = 0; i < c->getNumChildShapes(); ++i)
                    test(c->getChildShape(i), o->getWorldTransform() * c->getChildTransform(i), i);
            }
        } else {
            test(shape, o->getWorldTransform(), -1);
        }
    }
    return best;
}

// Bullet's order of candidates depends on its tree; ties go to the object
// added first, so the answer does not.
void sortByWorldOrder(std::vector<const btCollisionObject*>& v) {
    std::sort(v.begin(), v.end(), [](const btCollisionObject* x, const btCollisionObject* y) {
        return x->getWorldArrayIndex() < y->getWorldArrayIndex();
    });
}

struct BoxCollector : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>& found;
    explicit BoxCollector(std::vector<const btCollisionObject*>& out) : found(out) { found.clear(); }
    bool process(const btBroadphaseProxy* p) override {
        found.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
        return true;
    }
};

// Wheel rays: the nearest solid hit that is not the car itself. The
// vehicle casts its wheels' rays one after another in each step; the first
// asks the broadphase once for everything near any of them, the others
// reuse that list (a superset of what each ray crosses, so the same hits).
struct WheelRaycaster : btVehicleRaycaster {
    btCollisionWorld* world;
    const btCollisionObject* self;
    const btRaycastVehicle* vehicle = nullptr;
    const uint64_t* steps;
    uint64_t cachedStep = ~uint64_t(0);
    std::vector<const btCollisionObject*> near;
    GroundMark ground[8];  // by wheel index
    WheelRaycaster(btCollisionWorld* w, const btCollisionObject* s, const uint64_t* st) : world(w), self(s), steps(st) {}

    void gatherNear() {
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        for (int i = 0; i < vehicle->getNumWheels(); ++i) {
            // As btRaycastVehicle::rayCast aims each wheel's ray.
            const btWheelInfo& w = vehicle->getWheelInfo(i);
            btVector3 a = w.m_raycastInfo.m_hardPointWS;
            btVector3 b = a + w.m_raycastInfo.m_wheelDirectionWS * (w.getSuspensionRestLength() + w.m_wheelsRadius);
            lo.setMin(a);
            lo.setMin(b);
            hi.setMax(a);
            hi.setMax(b);
        }
        BoxCollector collect(near);
        world->getBroadphase()->aabbTest(lo, hi, collect);
        sortByWorldOrder(near);
        cachedStep = *steps;
    }

    // The wheel is the one whose ray starts at `from` (its hard point), as
    // btRaycastVehicle::rayCast aims it.
    void keepGround(const btVector3& from, const RayResult& r) {
        if (!vehicle) return;
        for (int i = 0; i < vehicle->getNumWheels() && i < 8; ++i) {
            if (vehicle->getWheelInfo(i).m_raycastInfo.m_hardPointWS != from) continue;
            ground[i] = r.object ? GroundMark{r.object->getUserIndex(), r.object->getUserIndex2(),
                                              r.object->getUserIndex3(), r.child}
                                 : GroundMark{};
            return;
        }
    }

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        RayResult r;
        if (vehicle) {
            if (cachedStep != *steps) gatherNear();
            r = nearestAmong(near, from, to, self);
        } else {
            r = castSolidRay(*world, from, to, self);
        }
        keepGround(from, r);
        if (!r.object) return nullptr;
        result.m_hitPointInWorld = from.lerp(to, r.fraction);
        result.m_hitNormalInWorld = r.normal.normalized();
        result.m_distFraction = r.fraction;
        return const_cast<btCollisionObject*>(r.object);
    }
};

}  // namespace

RayResult castSolidRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                       const btCollisionObject* self) {
    // Kept between rays: a ray allocates nothing once it has grown.
    thread_local std::vector<const btCollisionObject*> candidates;
    RayCollector collect(from, to, candidates);
    if (auto* tree = dynamic_cast<btDbvtBroadphase*>(world.getBroadphase())) {
        // Bullet's own walk of the broadphase's two trees (moving and still
        // objects), with a stack kept between rays: its rayTest makes and
        // fills a new one for every ray.
        thread_local btAlignedObjectArray<const btDbvtNode*> stack;
        ProxyCollector near(collect);
        const btVector3 none(0, 0, 0);
        for (btDbvt& set : tree->m_sets)
            set.rayTestInternal(set.m_root, from, to, collect.m_rayDirectionInverse, collect.m_signs,
                                collect.m_lambda_max, none, none, stack, near);
    } else {
        world.getBroadphase()->rayTest(from, to, collect);
    }
    sortByWorldOrder(candidates);
    return nearestAmong(candidates, from, to, self);
}

std::unique_ptr<btVehicleRaycaster> makeWheelRaycaster(btCollisionWorld& world, const btCollisionObject* car,
                                                       const uint64_t* steps) {
    return std::make_unique<WheelRaycaster>(&world, car, steps);
}

void aimWheelRaycaster(btVehicleRaycaster& raycaster, const btRaycastVehicle& vehicle) {
    static_cast<WheelRaycaster&>(raycaster).vehicle = &vehicle;
}

GroundMark wheelGround(const btVehicleRaycaster& raycaster, int wheel) {
    return wheel >= 0 && wheel < 8 ? static_cast<const WheelRaycaster&>(raycaster).ground[wheel] : GroundMark{};
}

}  // namespace rw::phys
