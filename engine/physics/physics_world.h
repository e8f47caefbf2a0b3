#pragma once
// The physics world: our thin layer over the rigid-body library, which only
// engine/physics/*.cpp sees. Game components use the engine's vocabulary
// (RigidBody, Collider, WheelCollider, TriggerContact).
//
// One step, once per fixed physics step of game time, after the
// components' physics steps:
//   1. bodies and colliders that started or stopped running are added or
//      removed; poses written by game code since the last step (teleports,
//      moved level pieces) are taken over: bodies' by comparing their
//      transforms' versions, static pieces' from the scene's list of
//      watched transforms written, so an unmoved track costs nothing;
//      static chunks that a body may now reach are built;
//   2. added forces are applied, the wheels' inputs handed over, and the
//      simulation advances by the step;
//   3. bodies write their poses back to their objects, wheels their ground
//      contact;
//   4. trigger overlaps are compared with the last step's, both sorted by
//      the colliders' creation order, and the leaves, then the enters, are
//      delivered in that order.
// A collider that stops running (deactivated, disabled, destroyed) gets
// its leave events at once; during event delivery they follow the event
// being delivered. Same inputs and steps give the same results, bit for bit.
//
// Who hears a trigger event: the running components of each collider's
// object; and, for a collider on a body held by another object, the body's
// object, once per body: when the body's first collider begins to overlap
// and when its last one stops. Each is told the other collider, its object
// and its own side's collider.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math.h"

namespace rw {

class Collider;
class Engine;
class RigidBody;
class SceneObject;
class VehicleController;
class WheelCollider;

struct RayHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Advances the world by one fixed step and delivers trigger events.
    void step(float dt);

    // The acceleration of every body that has gravity (RigidBody::useGravity);
    // none until set. The game sets its own as an engine starts.
    Vec3 gravity() const;
    void setGravity(Vec3 g);
    // The first solid (non-trigger) collider along the ray, if any.
    bool raycast(Vec3 from, Vec3 direction, float maxDistance, RayHit* hit = nullptr);
    // Whether a solid collider (not `ignore`'s) meets the segment a0..b0 as
    // it moves to a1..b1: the surface between the two taken as the
    // triangles (a0, b0, b1) and (a0, b1, a1). The hit is the one nearest
    // a1: `point` the swept surface's point nearest the collider's centre,
    // `distance` from a1 to it; no normal.
    bool sweepSegment(Vec3 a0, Vec3 b0, Vec3 a1, Vec3 b1, const RigidBody* ignore = nullptr, RayHit* hit = nullptr);
    // The same for up to four segments in one look at the world (the rest
    // are not looked at): met[i] and hits[i] for segment i.
    struct SweptSegment {
        Vec3 a0, b0, a1, b1;
    };
    void sweepSegments(const SweptSegment* segments, size_t count, const RigidBody* ignore, bool* met, RayHit* hits);
    // What the wheel stood on in the last step (the collider its ray met), or
    // nullptr when it was in the air.
    Collider* groundOf(const WheelCollider& wheel) const;

    uint64_t stepCount() const;
    size_t bodyCount() const;
    size_t colliderCount() const;
    // Objects the simulation walks: bodies, triggers and a few merged
    // compounds of static pieces (those of one chunk and material).
    size_t worldObjectCount() const;
    size_t overlapCount() const;  // trigger overlaps of the last step

    // A chunk of static pieces is built when something may reach it: a
    // body within some tens of metres (more when fast), a ray crossing its
    // bounds. Until then only its bounds and its first piece are in the
    // simulation, so a long track loads in the time of a short one. The
    // result is the same either way.
    size_t pendingChunkCount() const;  // chunks not built yet
    // Builds every chunk now, and each one made later at once.
    void buildAllStatic();

    // The active car: the first running vehicle controller in order of
    // creation (scene order within one scene file), or nullptr. Kept as a
    // list of running controllers, so asking costs no scene walk.
    VehicleController* firstRunningVehicle() const;

    // Called by the physics components.
    void bodyActivated(RigidBody& rb);
    void bodyDeactivated(RigidBody& rb);
    void bodyPropertiesChanged(RigidBody& rb);  // mass, kinematic, damping
    void bodyVelocityWritten(RigidBody& rb);
    void colliderActivated(Collider& c);
    void colliderDeactivated(Collider& c);
    void wheelActivated(WheelCollider& w);
    void wheelDeactivated(WheelCollider& w);
    void vehicleStarted(VehicleController& v);
    void vehicleStopped(VehicleController& v);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::vector<VehicleController*> vehicles_;  // running, by sequence
};

}  // namespace rw
