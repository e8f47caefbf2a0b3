// Solid contacts, as each body sees them after a step: one report per other
// collider touched (a static piece of a merged batch is its own collider),
// with the impulse the solver spent keeping them apart, how fast the
// surfaces slid and whether the touch is new. They come from the contact
// manifolds that the step computed anyway; triggers are left to
// trigger_events.cpp.

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"

namespace rw {

using namespace phys;

namespace {
// Points further apart than this are the manifold's memory, not a touch.
constexpr btScalar kTouching = 0.02f;
}  // namespace

void PhysicsWorld::Impl::reportContacts() {
    for (BodyRec& b : bodies) {
        if (!b.live) continue;
        RigidBody& rb = *b.comp;
        rb.touchedBefore_.swap(rb.touching_);
        rb.touching_.clear();
        rb.contacts_.clear();
        rb.contactStep_ = steps;
    }
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* objs[2] = {m->getBody0(), m->getBody1()};
        if (!objs[0]->hasContactResponse() || !objs[1]->hasContactResponse()) continue;
        for (int side = 0; side < 2; ++side) {
            const btCollisionObject* self = objs[side];
            const btCollisionObject* other = objs[1 - side];
            if (self->getUserIndex3() != kTagBody) continue;
            const int slot = self->getUserIndex();
            if (slot < 0 || size_t(slot) >= bodies.size()) continue;
            BodyRec& b = bodies[size_t(slot)];
            if (!b.live || int(b.gen) != self->getUserIndex2() || !b.body) continue;
            RigidBody& rb = *b.comp;
            const btRigidBody* otherBody = btRigidBody::upcast(other);
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (pt.getDistance() > kTouching) continue;
                const int oc = colliderFor(other, side == 0 ? pt.m_index1 : pt.m_index0);
                if (oc < 0) continue;
                const ColliderRec& r = colliders[size_t(oc)];
                // Bullet's normal points from body 1 towards body 0.
                const btVector3 normal = side == 0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
                const btVector3 at = side == 0 ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA();
                btVector3 rel = b.body->getVelocityInLocalPoint(at - b.body->getCenterOfMassPosition());
                if (otherBody)
                    rel -= otherBody->getVelocityInLocalPoint(at - otherBody->getCenterOfMassPosition());
                const float slide = (rel - normal * rel.dot(normal)).length();
                auto it = std::find(rb.touching_.begin(), rb.touching_.end(), r.seq);
                if (it == rb.touching_.end()) {
                    rb.touching_.push_back(r.seq);
                    BodyContact c;
                    c.other = r.comp->object().ref();
                    c.point = rv(at);
                    c.normal = rv(normal);
                    c.impulse = pt.getAppliedImpulse();
                    c.slideSpeed = slide;
                    c.fresh = std::find(rb.touchedBefore_.begin(), rb.touchedBefore_.end(), r.seq) ==
                              rb.touchedBefore_.end();
                    rb.contacts_.push_back(c);
                    continue;
                }
                // Another point on the same collider: the impulses add up,
                // the place and direction are averaged, the fastest slide counts.
                BodyContact& c = rb.contacts_[size_t(it - rb.touching_.begin())];
                const float w = pt.getAppliedImpulse();
                const float total = c.impulse + w;
                if (total > 0) {
                    c.point = (c.point * c.impulse + rv(at) * w) / total;
                    c.normal = (c.normal * c.impulse + rv(normal) * w).normalized();
                }
                c.impulse = total;
                c.slideSpeed = std::max(c.slideSpeed, slide);
            }
        }
    }
}

}  // namespace rw
