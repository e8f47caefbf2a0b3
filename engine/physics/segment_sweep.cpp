// A segment swept through the world: what a sideways look from a moving car
// passes between one look and the next, so a thin post between two looks is
// met as surely as a wall. The segment a0..b0 moves to a1..b1; the surface
// it covers is taken as the triangles (a0, b0, b1) and (a0, b1, a1), exact
// for a straight move and close for a turning one. Boxes (the level's
// pieces) are tested by separating axes, other convex shapes by the
// rigid-body library's distance query, meshes triangle by triangle.

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <algorithm>
#include <vector>

#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"

namespace rw {

namespace {

using phys::bt;
using phys::rv;

struct Triangle {
    btVector3 p[3];
    Triangle moved(const btTransform& t) const { return {{t * p[0], t * p[1], t * p[2]}}; }
};

// Separating axes of a triangle and a box centred at the origin with half
// extents h: the box's faces, the triangle's plane, and the box's axes
// crossed with the triangle's edges. A triangle squeezed to a segment (a
// look that did not move) keeps the axes a segment needs.
bool meetsBox(const Triangle& t, const btVector3& h) {
    const btVector3 &v0 = t.p[0], &v1 = t.p[1], &v2 = t.p[2];
    for (int i = 0; i < 3; ++i)
        if (std::min({v0[i], v1[i], v2[i]}) > h[i] || std::max({v0[i], v1[i], v2[i]}) < -h[i]) return false;
    auto separates = [&](const btVector3& axis) {
        if (axis.length2() < btScalar(1e-12)) return false;
        const btScalar r = h.x() * btFabs(axis.x()) + h.y() * btFabs(axis.y()) + h.z() * btFabs(axis.z());
        const btScalar d0 = axis.dot(v0), d1 = axis.dot(v1), d2 = axis.dot(v2);
        return std::min({d0, d1, d2}) > r || std::max({d0, d1, d2}) < -r;
    };
    const btVector3 edges[3] = {v1 - v0, v2 - v1, v0 - v2};
    if (separates(edges[0].cross(edges[1]))) return false;
    for (int i = 0; i < 3; ++i) {
        btVector3 axis(0, 0, 0);
        axis[i] = 1;
        for (const btVector3& e : edges)
            if (separates(axis.cross(e))) return false;
    }
    return true;
}

bool meetsConvex(const Triangle& t, const btConvexShape* shape, const btTransform& frame) {
    btTriangleShape tri(t.p[0], t.p[1], t.p[2]);
    tri.setMargin(0);
    btGjkEpaSolver2::sResults r;
    if (btGjkEpaSolver2::Distance(&tri, btTransform::getIdentity(), shape, frame, frame.getOrigin() - t.p[0], r))
        return r.distance <= shape->getMargin();
    return r.status == btGjkEpaSolver2::sResults::Penetrating;
}

struct MeshTriangles : btTriangleCallback {
    const Triangle& sweep;  // in the mesh's frame
    bool met = false;
    explicit MeshTriangles(const Triangle& t) : sweep(t) {}
    void processTriangle(btVector3* tri, int, int) override {
        if (met) return;
        btTriangleShape piece(tri[0], tri[1], tri[2]);
        piece.setMargin(0);
        met = meetsConvex(sweep, &piece, btTransform::getIdentity());
    }
};

bool meetsShape(const Triangle& t, const btCollisionShape* shape, const btTransform& frame) {
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
        return meetsBox(t.moved(frame.inverse()), static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
    if (shape->isConvex()) return meetsConvex(t, static_cast<const btConvexShape*>(shape), frame);
    if (shape->isConcave()) {
        const Triangle local = t.moved(frame.inverse());
        btVector3 lo = local.p[0], hi = lo;
        for (const btVector3& p : local.p) lo.setMin(p), hi.setMax(p);
        MeshTriangles found(local);
        static_cast<const btConcaveShape*>(shape)->processAllTriangles(&found, lo, hi);
        return found.met;
    }
    return false;
}

// The point of the triangle nearest p (by its regions: corners, edges,
// face).
btVector3 nearestOnTriangle(const Triangle& t, const btVector3& p) {
    const btVector3 &a = t.p[0], &b = t.p[1], &c = t.p[2];
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const btScalar sum = va + vb + vc;
    if (btFabs(sum) < SIMD_EPSILON) return a;  // a squeezed triangle: its first corner will do
    return a + ab * (vb / sum) + ac * (vc / sum);
}

struct Boxed : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>& found;
    explicit Boxed(std::vector<const btCollisionObject*>& out) : found(out) { found.clear(); }
    bool process(const btBroadphaseProxy* p) override {
        found.push_back(static_cast<const btCollisionObject*>(p->m_clientObject));
        return true;
    }
};

struct Children : btDbvt::ICollide {
    std::vector<const btDbvtNode*>& found;
    explicit Children(std::vector<const btDbvtNode*>& out) : found(out) { found.clear(); }
    void Process(const btDbvtNode* leaf) override { found.push_back(leaf); }
};

// The bounds of the points, moved by `t`.
template <class Points>
void boundsOf(const Points& points, const btTransform& t, btVector3& lo, btVector3& hi) {
    lo = hi = t * points[0];
    for (const btVector3& p : points) {
        const btVector3 q = t * p;
        lo.setMin(q), hi.setMax(q);
    }
}

}  // namespace

bool PhysicsWorld::sweepSegment(Vec3 a0, Vec3 b0, Vec3 a1, Vec3 b1, const RigidBody* ignore, RayHit* hit) {
    const SweptSegment one{a0, b0, a1, b1};
    bool met = false;
    RayHit found;
    sweepSegments(&one, 1, ignore, &met, &found);
    if (met && hit) *hit = found;
    return met;
}

void PhysicsWorld::sweepSegments(const SweptSegment* segments, size_t count, const RigidBody* ignore, bool* met,
                                 RayHit* hits) {
    Impl& m = *impl_;
    constexpr size_t kMost = 4;
    struct Look {
        Triangle sweep[2];
        btVector3 corners[4];
        btVector3 start;
        btScalar best = BT_LARGE_FLOAT;
        const btCollisionObject* object = nullptr;
        int child = -1;
        btVector3 point{0, 0, 0};
    } looks[kMost];
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) met[i] = false;
    for (size_t i = 0; i < count && n < kMost; ++i) {
        const SweptSegment& g = segments[i];
        if (!g.a0.finite() || !g.b0.finite() || !g.a1.finite() || !g.b1.finite()) continue;
        Look& l = looks[n++];
        l.sweep[0] = {{bt(g.a0), bt(g.b0), bt(g.b1)}};
        l.sweep[1] = {{bt(g.a0), bt(g.b1), bt(g.a1)}};
        l.corners[0] = bt(g.a0), l.corners[1] = bt(g.b0), l.corners[2] = bt(g.a1), l.corners[3] = bt(g.b1);
        l.start = bt(g.a1);
    }
    if (n == 0) return;
    m.sync();
    btVector3 lo, hi;
    boundsOf(looks[0].corners, btTransform::getIdentity(), lo, hi);
    for (size_t k = 1; k < n; ++k) {
        btVector3 klo, khi;
        boundsOf(looks[k].corners, btTransform::getIdentity(), klo, khi);
        lo.setMin(klo), hi.setMax(khi);
    }
    // Static chunks the sweep reaches are built first, as for a ray.
    m.catchUpBounds();
    if (!m.pendingBatches.empty()) m.openBatchesIn(lo, hi);
    const btCollisionObject* self = nullptr;
    if (ignore && ignore->slot_ >= 0 && size_t(ignore->slot_) < m.bodies.size())
        self = m.bodies[size_t(ignore->slot_)].body.get();

    // Kept between sweeps: a sweep allocates nothing once they have grown.
    thread_local std::vector<const btCollisionObject*> near;
    thread_local std::vector<const btDbvtNode*> children;
    thread_local btNodeStack stack;
    Boxed collect(near);
    m.world.getBroadphase()->aabbTest(lo, hi, collect);
    // Bullet's order depends on its tree; ties go to the object added first.
    std::sort(near.begin(), near.end(), [](const btCollisionObject* x, const btCollisionObject* y) {
        return x->getWorldArrayIndex() < y->getWorldArrayIndex();
    });

    auto test = [&](Look& l, const btCollisionObject* o, const btCollisionShape* s, const btTransform& frame, int child) {
        for (const Triangle& t : l.sweep) {
            if (!meetsShape(t, s, frame)) continue;
            const btVector3 p = nearestOnTriangle(t, frame.getOrigin());
            const btScalar d = p.distance2(l.start);
            if (d < l.best) l.best = d, l.object = o, l.child = child, l.point = p;
        }
    };
    for (const btCollisionObject* o : near) {
        if (o == self || !o->hasContactResponse()) continue;
        const btCollisionShape* shape = o->getCollisionShape();
        const btTransform& frame = o->getWorldTransform();
        if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
            for (size_t k = 0; k < n; ++k) test(looks[k], o, shape, frame, -1);
            continue;
        }
        auto* compound = static_cast<const btCompoundShape*>(shape);
        const btDbvt* tree = compound->getDynamicAabbTree();
        if (!tree || !tree->m_root) {
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                for (size_t k = 0; k < n; ++k)
                    test(looks[k], o, compound->getChildShape(i), frame * compound->getChildTransform(i), i);
            continue;
        }
        // Only the children whose bounds meet the sweep's (a batch of static
        // pieces has hundreds), in child order, each against the looks
        // whose own bounds it meets.
        const btTransform inv = frame.inverse();
        btDbvtVolume within[kMost];
        btVector3 llo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), lhi = -llo;
        for (size_t k = 0; k < n; ++k) {
            btVector3 klo, khi;
            boundsOf(looks[k].corners, inv, klo, khi);
            within[k] = btDbvtVolume::FromMM(klo, khi);
            llo.setMin(klo), lhi.setMax(khi);
        }
        Children found(children);
        tree->collideTVNoStackAlloc(tree->m_root, btDbvtVolume::FromMM(llo, lhi), stack, found);
        std::sort(children.begin(), children.end(),
                  [](const btDbvtNode* x, const btDbvtNode* y) { return x->dataAsInt < y->dataAsInt; });
        for (const btDbvtNode* leaf : children) {
            const int i = leaf->dataAsInt;
            const btTransform childFrame = frame * compound->getChildTransform(i);
            for (size_t k = 0; k < n; ++k)
                if (Intersect(leaf->volume, within[k])) test(looks[k], o, compound->getChildShape(i), childFrame, i);
        }
    }
    for (size_t i = 0, k = 0; i < count && k < n; ++i) {
        const SweptSegment& g = segments[i];
        if (!g.a0.finite() || !g.b0.finite() || !g.a1.finite() || !g.b1.finite()) continue;
        const Look& l = looks[k++];
        if (!l.object) continue;
        met[i] = true;
        RayHit& hit = hits[i];
        hit = {};
        hit.point = rv(l.point);
        hit.distance = btSqrt(l.best);
        m.describeHit(l.object, l.child, hit);
    }
}

}  // namespace rw
