// Building the Bullet side from the components: static colliders, rigid
// bodies with their compounds and trigger objects, and vehicles from their
// wheels. The shapes themselves come from collider_shape.cpp.
//
// - A rigid body's solid colliders are children of one compound shape whose
//   frame is the body's centre of mass. Trigger colliders never push, so
//   those on a body get a collision object of their own that follows the
//   body.
// - Static solid pieces are merged: one compound per chunk of the level
//   (kChunkSize) and material, so the simulation walks a few objects per
//   step however long the track. Each child still names its collider, for
//   rays and sensors. A piece that game code moves is merged again where it
//   now is; moved again, it is animated and keeps an object of its own.
//   Static triggers and concave meshes are objects of their own.
// - Structure changes (activation, mass, kinematic switch, a collider or
//   wheel changing owner) are applied at the start of the next step, in
//   sync(); a body whose shape changes is taken out of the Bullet world and
//   put back, so no contact cache refers to an old shape.
// - A body's colliders and wheels are kept in creation order, which is the
//   compound's child order and the vehicle's wheel order: the same scene
//   builds the same world.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene_object.h"

namespace rw {

using namespace phys;

namespace {

void tag(btCollisionObject& o, int kind, int slot, uint32_t gen) {
    o.setUserIndex(slot);
    o.setUserIndex2(int(gen));
    o.setUserIndex3(kind);
}

// Inserts record `slot` into `list`, which stays in the records' creation order.
template <class Rec>
void insertInOrder(std::vector<int>& list, int slot, const std::vector<Rec>& recs) {
    list.insert(std::upper_bound(list.begin(), list.end(), slot,
                                 [&](int x, int y) { return recs[size_t(x)].seq < recs[size_t(y)].seq; }),
                slot);
}

}  // namespace

// Nearest running body up the parent chain, or -1.
int PhysicsWorld::Impl::findOwner(SceneObject* o) const {
    for (; o; o = o->parent()) {
        for (auto& c : o->components()) {
            auto* rb = dynamic_cast<RigidBody*>(c.get());
            if (rb && rb->slot_ >= 0 && bodies[size_t(rb->slot_)].live) return rb->slot_;
        }
    }
    return -1;
}

// ---- colliders --------------------------------------------------------------

// Takes the collider out of wherever it is (its body or the static world).
void PhysicsWorld::Impl::unplace(ColliderRec& r, int slot) {
    if (r.batch >= 0) removeFromBatch(r);
    if (r.object) {
        if (r.object->getBroadphaseHandle()) world.removeCollisionObject(r.object.get());
        r.object.reset();
    }
    if (r.body >= 0) {
        BodyRec& b = bodies[size_t(r.body)];
        std::erase(r.trigger ? b.triggers : b.solids, slot);
        b.dirty = true;
        structureChanged = true;
        // The compound may still refer to the shape until it is rebuilt.
        if (r.shape && !r.trigger) b.retired.push_back(std::move(r.shape));
    }
    r.shape.reset();
    r.body = -1;
    r.child = -1;
    r.placed = false;
    structureChanged = true;  // placed again at the next sync, if still running
}

void PhysicsWorld::Impl::place(ColliderRec& r, int slot) {
    r.trigger = r.comp->trigger;
    int owner = findOwner(&r.comp->object());
    r.body = owner;
    buildShape(r, owner >= 0);
    if (owner >= 0) {
        BodyRec& b = bodies[size_t(owner)];
        insertInOrder(r.trigger ? b.triggers : b.solids, slot, colliders);
        b.dirty = true;
    } else {
        placeStatic(r, slot);
    }
    r.placed = true;
}

// ---- static pieces ----------------------------------------------------------

void PhysicsWorld::Impl::placeStatic(ColliderRec& r, int slot) {
    SceneObject& obj = r.comp->object();
    // A write to it or to what it hangs from reaches takeOverPoses.
    for (SceneObject* o = &obj; o; o = o->parent()) o->transform().watch();
    r.poseKey = poseKey(&obj);
    ++placedStatic;
    btTransform t = worldFrame(obj) * r.offset;
    // Triggers keep objects of their own (their overlaps are per object),
    // and so do concave meshes and pieces that game code moved.
    if (r.trigger || r.alone || !r.shape->isConvex() || !finite(t)) {
        placeAlone(r, slot);
        return;
    }
    const btVector3& at = t.getOrigin();
    auto key = std::make_tuple(int(std::floor(at.x() / kChunkSize)), int(std::floor(at.z() / kChunkSize)),
                               r.comp->friction, r.comp->bounciness);
    auto it = batchAt.find(key);
    if (it == batchAt.end()) {
        StaticBatch b;
        b.shape = std::make_unique<BatchShape>();
        b.object = std::make_unique<btCollisionObject>();
        b.object->setCollisionShape(b.shape.get());
        b.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        b.object->setActivationState(ISLAND_SLEEPING);
        b.object->setFriction(r.comp->friction);
        b.object->setRestitution(r.comp->bounciness);
        b.open = buildAtOnce;
        tag(*b.object, kTagBatch, int(batches.size()), 1);
        batches.push_back(std::move(b));
        it = batchAt.emplace(key, int(batches.size() - 1)).first;
    }
    StaticBatch& b = batches[size_t(it->second)];
    r.frame = t;
    r.batch = it->second;
    r.batchChild = int(b.members.size());
    b.members.push_back(slot);
    if (b.open || b.members.size() == 1) {
        // The first member goes in at once: the object enters the world
        // with its bounds, in the order it would have anyway.
        b.shape->addChildShape(t, r.shape.get());
        batchChanged(b);
        if (!b.open && b.members.size() == 1) {
            pendingBatches.push_back(r.batch);
            ++pendingVersion;
        }
        return;
    }
    btVector3 lo, hi;
    r.shape->getAabb(t, lo, hi);
    b.shape->cover(lo, hi);
    if (!b.boundsChanged) boundsBehind.push_back(r.batch);
    b.boundsChanged = true;
}

void PhysicsWorld::Impl::placeAlone(ColliderRec& r, int slot) {
    SceneObject& obj = r.comp->object();
    r.object = std::make_unique<btCollisionObject>();
    r.object->setCollisionShape(r.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags);
    r.object->setActivationState(ISLAND_SLEEPING);
    r.object->setFriction(r.comp->friction);
    r.object->setRestitution(r.comp->bounciness);
    tag(*r.object, kTagCollider, slot, r.gen);
    r.poseKey = poseKey(&obj);
    r.object->setWorldTransform(worldFrame(obj) * r.offset);
    world.addCollisionObject(r.object.get(), r.trigger ? kGroupStaticTrigger : kGroupStatic, kMaskStatic);
}

// Takes `r` out of its batch's member list the way Bullet takes a child
// out of a compound: the last member moves into the freed index.
void PhysicsWorld::Impl::dropMember(StaticBatch& b, ColliderRec& r) {
    const int i = r.batchChild;
    const int last = b.members.back();
    b.members.pop_back();
    if (size_t(i) < b.members.size()) {
        b.members[size_t(i)] = last;
        colliders[size_t(last)].batchChild = i;
    }
    r.batch = r.batchChild = -1;
}

void PhysicsWorld::Impl::removeFromBatch(ColliderRec& r) {
    if (!batches[size_t(r.batch)].open) {
        removeFromPendingBatch(r);
        return;
    }
    StaticBatch& b = batches[size_t(r.batch)];
    const int i = r.batchChild;
    // Bullet moves the last child into the freed index; so do we.
    b.shape->removeChildShapeByIndex(i);
    b.shape->recalculateLocalAabb();
    dropMember(b, r);
    // Emptied (a scene that goes), it is built on demand again when reused.
    if (b.members.empty()) b.open = buildAtOnce;
    batchChanged(b);
}

// As above, the compound still holding the first of the members only: the
// members change as they would in a built batch, and the compound holds
// the first of them again. Its bounds are worked out afresh before the
// next step or ray (a scene that goes pays nothing per piece).
void PhysicsWorld::Impl::removeFromPendingBatch(ColliderRec& r) {
    const int index = r.batch;
    StaticBatch& b = batches[size_t(index)];
    const int i = r.batchChild;
    const int held = b.shape->getNumChildShapes();
    if (i < held)
        for (int c = held - 1; c >= i; --c) b.shape->removeChildShapeByIndex(c);
    dropMember(b, r);
    if (i < held)
        for (size_t c = size_t(i); c < size_t(held) && c < b.members.size(); ++c) {
            const ColliderRec& m = colliders[size_t(b.members[c])];
            b.shape->addChildShape(m.frame, m.shape.get());
        }
    if (b.members.empty()) {
        // Nothing left to build: pending again from its next first member.
        b.open = buildAtOnce;
        b.shrunk = b.boundsChanged = false;
        std::erase(pendingBatches, index);
        std::erase(boundsBehind, index);
        b.shape->recalculateLocalAabb();
        batchChanged(b);
        return;
    }
    b.shrunk = true;
    if (!b.boundsChanged) boundsBehind.push_back(index);
    b.boundsChanged = true;
}

void PhysicsWorld::Impl::openBatch(int index) {
    StaticBatch& b = batches[size_t(index)];
    if (b.open) return;
    b.open = true;
    std::erase(pendingBatches, index);
    for (size_t i = size_t(b.shape->getNumChildShapes()); i < b.members.size(); ++i) {
        const ColliderRec& r = colliders[size_t(b.members[i])];
        b.shape->addChildShape(r.frame, r.shape.get());
    }
    if (b.shrunk) {
        b.shrunk = false;
        b.shape->recalculateLocalAabb();
    }
    if (b.boundsChanged) {
        b.boundsChanged = false;
        std::erase(boundsBehind, index);
        batchChanged(b);
    }
}

void PhysicsWorld::Impl::openEveryBatch() {
    buildAtOnce = true;
    while (!pendingBatches.empty()) openBatch(pendingBatches.front());
}

void PhysicsWorld::Impl::catchUpBounds() {
    for (int i : boundsBehind) {
        StaticBatch& b = batches[size_t(i)];
        if (!b.boundsChanged) continue;
        b.boundsChanged = false;
        if (b.shrunk) {
            // A member left: the bounds of those that remain.
            b.shrunk = false;
            b.shape->recalculateLocalAabb();
            for (size_t c = size_t(b.shape->getNumChildShapes()); c < b.members.size(); ++c) {
                const ColliderRec& m = colliders[size_t(b.members[c])];
                btVector3 lo, hi;
                m.shape->getAabb(m.frame, lo, hi);
                b.shape->cover(lo, hi);
            }
        }
        batchChanged(b);
    }
    if (!boundsBehind.empty()) ++pendingVersion;
    boundsBehind.clear();
}

void PhysicsWorld::Impl::openBatchesIn(const btVector3& lo, const btVector3& hi) {
    for (size_t k = 0; k < pendingBatches.size();) {
        const int i = pendingBatches[k];
        const btBroadphaseProxy* p = batches[size_t(i)].object->getBroadphaseHandle();
        if (p && TestAabbAgainstAabb2(lo, hi, p->m_aabbMin, p->m_aabbMax)) {
            openBatch(i);  // takes it off the list
            continue;
        }
        ++k;
    }
}

// A body reaches at most its own box, its triggers' boxes and its wheels'
// rays in a step; the margin is far wider than that, and grows with speed.
// The batches are opened around a wider box still, so most steps find the
// body inside the box they last opened around and look no further.
void PhysicsWorld::Impl::openBatchesNearBodies() {
    catchUpBounds();
    if (pendingBatches.empty()) return;
    constexpr btScalar kReach = 32, kAhead = 0.5f, kSlack = 64;
    for (BodyRec& b : bodies) {
        if (!b.live || !b.inWorld) continue;
        // A kinematic body meets no static solid; its triggers may.
        if (b.kinematic && b.triggers.empty()) continue;
        btVector3 lo, hi;
        b.body->getCollisionShape()->getAabb(b.body->getWorldTransform(), lo, hi);
        for (int t : b.triggers) {
            const ColliderRec& r = colliders[size_t(t)];
            if (!r.object) continue;
            btVector3 tlo, thi;
            r.object->getCollisionShape()->getAabb(r.object->getWorldTransform(), tlo, thi);
            lo.setMin(tlo);
            hi.setMax(thi);
        }
        const btScalar speed = b.body->getLinearVelocity().length();
        const btScalar grow = kReach + (std::isfinite(speed) ? speed * kAhead : 0);
        const btVector3 g(grow, grow, grow);
        lo -= g;
        hi += g;
        if (b.reachVersion == pendingVersion && b.reachLo.x() <= lo.x() && b.reachLo.y() <= lo.y() &&
            b.reachLo.z() <= lo.z() && b.reachHi.x() >= hi.x() && b.reachHi.y() >= hi.y() && b.reachHi.z() >= hi.z())
            continue;
        const btVector3 s(kSlack, kSlack, kSlack);
        b.reachLo = lo - s;
        b.reachHi = hi + s;
        openBatchesIn(b.reachLo, b.reachHi);
        b.reachVersion = pendingVersion;
        if (pendingBatches.empty()) return;
    }
}

// A batch whose children changed: new bounds, and contacts found afresh
// (cached ones may name old child indices).
void PhysicsWorld::Impl::batchChanged(StaticBatch& b) {
    if (b.members.empty()) {
        if (b.inWorld) world.removeCollisionObject(b.object.get());
        b.inWorld = false;
        return;
    }
    if (!b.inWorld) {
        world.addCollisionObject(b.object.get(), kGroupStatic, kMaskStatic);
        b.inWorld = true;
        return;
    }
    world.updateSingleAabb(b.object.get());
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.object->getBroadphaseHandle(), &dispatcher);
}

// ---- bodies -----------------------------------------------------------------

void PhysicsWorld::Impl::removeBodyFromWorld(BodyRec& b) {
    dropVehicle(b);
    for (int t : b.triggers) {
        ColliderRec& r = colliders[size_t(t)];
        if (r.object && r.object->getBroadphaseHandle()) world.removeCollisionObject(r.object.get());
    }
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

btTransform PhysicsWorld::Impl::bodyFrameFromObject(const BodyRec& b) const {
    btTransform holder = worldFrame(b.comp->object());
    return holder * btTransform(btQuaternion::getIdentity(), b.com);
}

void PhysicsWorld::Impl::rebuildBody(int slot) {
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
    body.setGravity(rb.useGravity ? world.getGravity() : btVector3(0, 0, 0));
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

// ---- vehicles ---------------------------------------------------------------

void PhysicsWorld::Impl::dropVehicle(BodyRec& b) {
    if (!b.vehicle) return;
    world.removeAction(b.vehicle.get());
    b.vehicle.reset();
    b.raycaster.reset();
}

// The vehicle refers to its wheels by index, so any change of wheels
// builds it again.
void PhysicsWorld::Impl::buildVehicle(int slot) {
    BodyRec& b = bodies[size_t(slot)];
    dropVehicle(b);
    if (b.wheels.empty() || !b.body) return;
    b.raycaster = makeWheelRaycaster(world, b.body.get(), &steps);
    btRaycastVehicle::btVehicleTuning tuning;
    b.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), b.raycaster.get());
    aimWheelRaycaster(*b.raycaster, *b.vehicle);
    b.vehicle->setCoordinateSystem(0, 1, 2);
    btTransform inv = b.body->getWorldTransform().inverse();
    for (size_t i = 0; i < b.wheels.size(); ++i) {
        WheelRec& w = wheels[size_t(b.wheels[i])];
        const WheelCollider& wc = *w.comp;
        btVector3 mount = inv * bt(wc.object().transform().position());
        b.vehicle->addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), wc.suspensionRest, wc.radius, tuning,
                            wc.front);
        w.index = int(i);
    }
    pushWheelTuning(b);
    b.vehicle->resetSuspension();
    world.addAction(b.vehicle.get());
}

// The wheels' tuning fields may change at any time; they are handed over
// before every step.
void PhysicsWorld::Impl::pushWheelTuning(BodyRec& b) {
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

// ---- structure --------------------------------------------------------------

void PhysicsWorld::Impl::sync() {
    // Most steps change no structure: nothing to walk.
    if (!structureChanged) return;
    structureChanged = false;
    if (ownersDirty) {
        // A body started or stopped running: colliders and wheels whose
        // nearest body changed leave their old one.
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
                std::erase(bodies[size_t(w.body)].wheels, int(i));
                bodies[size_t(w.body)].dirty = true;
            }
            w.body = -1;
            w.index = -1;
        }
    }
    placedStatic = 0;
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderRec& r = colliders[i];
        if (r.live && !r.placed) place(r, int(i));
    }
    // Pieces laid along a line build a deep broadphase tree: balance it
    // once after a level's worth of them, when they have settled in its
    // static set (a couple of steps on).
    if (placedStatic >= 64) optimizeIn = 3;
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelRec& w = wheels[i];
        if (!w.live || w.body >= 0) continue;
        int owner = findOwner(&w.comp->object());
        if (owner < 0) continue;  // a wheel without a body does nothing
        w.body = owner;
        insertInOrder(bodies[size_t(owner)].wheels, int(i), wheels);
        bodies[size_t(owner)].dirty = true;
    }
    for (size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i].live && bodies[i].dirty) rebuildBody(int(i));
}

}  // namespace rw
