// Trigger overlaps and their events. After each step this step's overlaps
// are compared with the last step's, both sorted by the colliders' creation
// order, and the leaves, then the enters, go out in that stable order. A
// collider that stops running (deactivated, disabled, destroyed) gets its
// leaves at once.
//
// - Overlaps come from the contact manifolds that Bullet computes anyway: a
//   manifold with a no-response object and a point at or inside contact
//   distance zero is an overlap. Compound contacts carry the child index,
//   which names the collider.
// - Events are queued, then delivered; a handler may deactivate colliders,
//   and their leaves join the queue behind the event being delivered
//   instead of going out from inside it. A pair's enter is marked as
//   announced when it goes out, so a pair that ended before its enter was
//   delivered is dropped without a leave.
// - The object holding a body hears its colliders' overlaps once per body
//   and other collider: a count of overlaps per (body, other collider)
//   makes the first enter and the last leave. A collider on another object
//   of the body tells that object of each of its own.

#include <algorithm>
#include <iterator>

#include "engine/component.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene_object.h"

namespace rw {

using namespace phys;

Side PhysicsWorld::Impl::sideOf(int slot) const {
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

void PhysicsWorld::Impl::queueEvent(const Pair& p, bool enter) {
    queue.push_back(Event{p.key, sideOf(p.a), sideOf(p.b), enter});
}

void PhysicsWorld::Impl::currentOverlaps(std::vector<Pair>& out) {
    out.clear();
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
}

// The buffers are members, so a step allocates nothing once they have grown.
void PhysicsWorld::Impl::compareOverlaps() {
    std::vector<Pair>& now = nowScratch;
    currentOverlaps(now);
    std::vector<size_t>& left = leftScratch;
    std::vector<size_t>& entered = enteredScratch;
    left.clear();
    entered.clear();
    size_t i = 0, j = 0;
    while (i < pairs.size() || j < now.size()) {
        if (j == now.size() || (i < pairs.size() && pairs[i].key < now[j].key)) {
            if (pairs[i].announced) left.push_back(i);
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
    for (size_t k : left) queueEvent(pairs[k], false);
    for (size_t k : entered) queueEvent(now[k], true);
    pairs.swap(now);
    flush();
}

Pair* PhysicsWorld::Impl::findPair(const PairKey& key) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                               [](const Pair& p, const PairKey& k) { return p.key < k; });
    return it != pairs.end() && it->key == key ? &*it : nullptr;
}

void PhysicsWorld::Impl::tell(SceneObject* obj, const TriggerContact& c, bool enter) {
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

void PhysicsWorld::Impl::deliverSide(const Side& self, const Side& other, bool enter) {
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

void PhysicsWorld::Impl::flush() {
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
void PhysicsWorld::Impl::dropPairsOf(uint64_t seq) {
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

void PhysicsWorld::Impl::forgetBodyCounts(uint64_t bodySeq) {
    for (auto it = bodyCounts.begin(); it != bodyCounts.end();)
        it = it->first.first == bodySeq ? bodyCounts.erase(it) : std::next(it);
}

}  // namespace rw
