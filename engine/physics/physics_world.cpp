// The physics world over Bullet: the world itself, its step (in the order
// physics_world.h gives), and the calls the physics components make when
// they start or stop running. Building bodies and shapes, rays and trigger
// events have files of their own; physics_world_impl.h lists them.
//
// - A body's pose is taken over from its object only when game code wrote
//   it: a key over the transform versions of the object and its ancestors
//   tells, and the world's own write-back refreshes the key.
// - A body whose motion stops being finite is put back at its last good
//   pose, at rest, so no non-finite number reaches the scene.
// - One Bullet step per physics step, single-threaded, objects added in
//   scene order: the same run gives the same numbers.

#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace rw {

using namespace phys;

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
    // No gravity until the game gives its own (setGravity).
    world.setGravity(btVector3(0, 0, 0));
    // Static pieces keep their bounds until we move them (and then say
    // so); only moving bodies need new bounds every step.
    world.setForceUpdateAllAabbs(false);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(this);
    // A moving body's broadphase box reaches two steps of its motion ahead,
    // so it looks for new neighbours every few steps, not every step (the
    // car moves most of a metre a step).
    broadphase.m_prediction = 2;
}

PhysicsWorld::Impl::~Impl() {
    // Components may already be gone: free Bullet objects only.
    for (auto& b : bodies) {
        if (b.vehicle) world.removeAction(b.vehicle.get());
        if (b.inWorld) world.removeRigidBody(b.body.get());
    }
    for (auto& c : colliders)
        if (c.object && c.object->getBroadphaseHandle()) world.removeCollisionObject(c.object.get());
    for (auto& b : batches)
        if (b.inWorld) world.removeCollisionObject(b.object.get());
}

// ---- Bullet callbacks -------------------------------------------------------

int PhysicsWorld::Impl::ownerOf(const btCollisionObject* o) const {
    int slot = o->getUserIndex();
    if (o->getUserIndex3() == kTagBody) return slot;
    if (o->getUserIndex3() == kTagCollider && slot >= 0 && size_t(slot) < colliders.size())
        return colliders[size_t(slot)].body;
    return -1;
}

bool PhysicsWorld::Impl::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // Two solids that nothing moves (static pieces, kinematic bodies) can
    // neither push each other nor make a trigger event: a moving obstacle
    // along the track costs no contact work.
    if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject() && o0->hasContactResponse() &&
        o1->hasContactResponse())
        return false;
    // A body's own trigger colliders never meet the body.
    int a = ownerOf(o0);
    int b = ownerOf(o1);
    return a < 0 || a != b;
}

void PhysicsWorld::Impl::log(const std::string& line) { engine.log().write("physics: " + line); }

// ---- the step ---------------------------------------------------------------

void PhysicsWorld::Impl::takeOverPoses() {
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
        moveTriggers(b, frame);
    }
    // Static pieces: only those below an object whose watched transform
    // was written since the last step.
    engine.scene().takeWatchedWrites(moved);
    for (const ObjectRef& ref : moved)
        if (SceneObject* o = ref.get()) takeOverStaticBelow(*o);
}

void PhysicsWorld::Impl::takeOverStaticBelow(SceneObject& o) {
    for (auto& c : o.components()) {
        auto* col = dynamic_cast<Collider*>(c.get());
        if (!col || col->slot_ < 0) continue;
        ColliderRec& r = colliders[size_t(col->slot_)];
        if (!r.live || !r.placed || r.body >= 0) continue;
        uint64_t key = poseKey(&o);
        if (key == r.poseKey) continue;
        if (r.batch >= 0) {
            // Game code moved it: merged again where it is now (a level
            // laid out at its start); moved a second time, it is animated
            // and gets an object of its own for good.
            removeFromBatch(r);
            r.alone = r.movedOnce;
            r.movedOnce = true;
            placeStatic(r, col->slot_);
            continue;
        }
        if (!r.object) continue;
        r.poseKey = key;
        btTransform t = worldFrame(o) * r.offset;
        if (!finite(t)) {
            log("refused a pose that is not finite for " + o.path());
            continue;
        }
        r.object->setWorldTransform(t);
        world.updateSingleAabb(r.object.get());
    }
    for (SceneObject* ch : o.children()) takeOverStaticBelow(*ch);
}

void PhysicsWorld::Impl::writePose(BodyRec& b, const btTransform& frame) {
    btTransform holder = frame * btTransform(btQuaternion::getIdentity(), -b.com);
    SceneObject& o = b.comp->object();
    o.transform().setPose(rv(holder.getOrigin()), rq(holder.getRotation()));
    b.poseKey = poseKey(&o);
}

// A body's trigger colliders are objects of their own that follow it.
void PhysicsWorld::Impl::moveTriggers(const BodyRec& b, const btTransform& frame) {
    for (int t : b.triggers) {
        ColliderRec& r = colliders[size_t(t)];
        if (r.object) r.object->setWorldTransform(frame * r.onBody);
    }
}

void PhysicsWorld::Impl::applyInputs(float dt) {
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

void PhysicsWorld::Impl::readBack() {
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
        moveTriggers(b, body.getWorldTransform());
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

// ---- PhysicsWorld -----------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return rv(impl_->world.getGravity()); }
// Bullet hands the new gravity to every body that has world gravity.
void PhysicsWorld::setGravity(Vec3 g) { impl_->world.setGravity(bt(g)); }
uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }
size_t PhysicsWorld::overlapCount() const { return impl_->pairs.size(); }

size_t PhysicsWorld::bodyCount() const {
    size_t n = 0;
    for (auto& b : impl_->bodies) n += b.live;
    return n;
}

size_t PhysicsWorld::worldObjectCount() const {
    return size_t(impl_->world.getNumCollisionObjects());
}

void PhysicsWorld::buildAllStatic() {
    impl_->sync();
    impl_->openEveryBatch();
}

size_t PhysicsWorld::pendingChunkCount() const { return impl_->pendingBatches.size(); }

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
    m.openBatchesNearBodies();
    m.applyInputs(dt);
    m.world.stepSimulation(dt, 0, dt);
    if (m.optimizeIn > 0 && --m.optimizeIn == 0) m.broadphase.optimize();
    m.readBack();
    m.reportContacts();
    m.compareOverlaps();
}

bool PhysicsWorld::raycast(Vec3 from, Vec3 direction, float maxDistance, RayHit* hit) {
    Impl& m = *impl_;
    if (!from.finite() || !direction.finite() || !std::isfinite(maxDistance) || maxDistance <= 0) return false;
    Vec3 d = direction.normalized();
    if (d.length() < 0.5f) return false;
    m.sync();
    btVector3 a = bt(from), b = bt(from + d * maxDistance);
    m.catchUpBounds();
    if (!m.pendingBatches.empty()) {
        btVector3 lo = a, hi = a;
        lo.setMin(b);
        hi.setMax(b);
        m.openBatchesIn(lo, hi);
    }
    RayResult r = castSolidRay(m.world, a, b, nullptr);
    if (!r.object) return false;
    if (hit) {
        hit->point = rv(a.lerp(b, r.fraction));
        hit->normal = rv(r.normal.normalized());
        hit->distance = r.fraction * maxDistance;
        m.describeHit(r.object, r.child, *hit);
    }
    return true;
}

Collider* PhysicsWorld::groundOf(const WheelCollider& wheel) const {
    const Impl& m = *impl_;
    if (wheel.slot_ < 0 || !wheel.grounded_) return nullptr;
    const WheelRec& w = m.wheels[size_t(wheel.slot_)];
    if (w.body < 0 || w.index < 0) return nullptr;
    const BodyRec& b = m.bodies[size_t(w.body)];
    if (!b.raycaster) return nullptr;
    const int slot = m.colliderFor(wheelGround(*b.raycaster, w.index));
    return slot >= 0 ? m.colliders[size_t(slot)].comp : nullptr;
}

void PhysicsWorld::Impl::describeHit(const btCollisionObject* o, int child, RayHit& hit) const {
    int slot = colliderFor(o, child);
    hit.collider = slot >= 0 ? colliders[size_t(slot)].comp : nullptr;
    hit.object = hit.collider ? &hit.collider->object() : nullptr;
    if (!hit.object && o->getUserIndex3() == kTagBody) hit.object = &bodies[size_t(o->getUserIndex())].comp->object();
}

void PhysicsWorld::bodyActivated(RigidBody& rb) {
    // Colliders and wheels below may have a new nearest body.
    if (Impl::enlist(impl_->bodies, impl_->freeBodies, rb)) impl_->ownersDirty = impl_->structureChanged = true;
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
    rb.contacts_.clear();
    rb.touching_.clear();
    m.ownersDirty = m.structureChanged = true;
}

void PhysicsWorld::bodyPropertiesChanged(RigidBody& rb) {
    Impl& m = *impl_;
    if (rb.slot_ < 0) return;
    BodyRec& b = m.bodies[size_t(rb.slot_)];
    b.dirty = m.structureChanged = true;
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
    if (Impl::enlist(impl_->colliders, impl_->freeColliders, c)) impl_->structureChanged = true;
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
    if (Impl::enlist(impl_->wheels, impl_->freeWheels, w)) impl_->structureChanged = true;
}

void PhysicsWorld::wheelDeactivated(WheelCollider& w) {
    Impl& m = *impl_;
    if (w.slot_ < 0) return;
    int slot = w.slot_;
    WheelRec& r = m.wheels[size_t(slot)];
    if (r.body >= 0) {
        std::erase(m.bodies[size_t(r.body)].wheels, slot);
        // The vehicle refers to the wheel by index: rebuild it now.
        m.buildVehicle(r.body);
    }
    Impl::release(m.wheels, m.freeWheels, slot);
    w.slot_ = -1;
    w.grounded_ = false;
    w.known_ = false;
}

VehicleController* PhysicsWorld::firstRunningVehicle() const {
    return vehicles_.empty() ? nullptr : vehicles_.front();
}

void PhysicsWorld::vehicleStarted(VehicleController& v) {
    auto it = std::lower_bound(vehicles_.begin(), vehicles_.end(), &v, [](VehicleController* a, VehicleController* b) {
        return a->sequence() < b->sequence();
    });
    if (it == vehicles_.end() || *it != &v) vehicles_.insert(it, &v);
}

void PhysicsWorld::vehicleStopped(VehicleController& v) { std::erase(vehicles_, &v); }

}  // namespace rw
