#pragma once
// Internals of the physics world, shared by the files that implement it:
//   physics_world.cpp   the world, its step and the components' calls
//   body_builder.cpp    colliders, bodies and vehicles built from components
//   collider_shape.cpp  the colliders' shapes
//   ray_cast.cpp        exact rays against boxes and hulls, wheel rays
//   segment_sweep.cpp   a segment swept through the world
//   trigger_events.cpp  trigger overlaps and their enter/leave events
// This is where Bullet meets our types, so only engine/physics/*.cpp may
// include it; public headers never do.
//
// Records, not pointers, in Bullet: every Bullet object carries the slot
// and generation of our record in its user indices (and what kind of
// record it is); records name their components, which are only freed
// after they stopped running (and so after they left the world).

#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/physics/physics_world.h"
#include "engine/scene_object.h"

namespace rw {

struct MeshData;
struct TriggerContact;

namespace phys {

inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 rv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat rq(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline bool finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
inline bool finite(const btTransform& t) {
    btQuaternion q = t.getRotation();
    return finite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
           std::isfinite(q.w());
}

// Collision groups: static pieces only meet bodies; bodies meet everything.
constexpr int kGroupStatic = 1 << 6;
constexpr int kGroupStaticTrigger = 1 << 7;
constexpr int kGroupBody = 1 << 8;
constexpr int kMaskStatic = kGroupBody;
constexpr int kMaskBody = kGroupStatic | kGroupStaticTrigger | kGroupBody;

// What a Bullet object's user index 3 says its record is.
constexpr int kTagCollider = 1;
constexpr int kTagBody = 2;
constexpr int kTagBatch = 3;  // static pieces merged into one compound

// Static pieces are merged per square of this many metres (and per
// material): a level's track is a few compounds, not thousands of objects.
constexpr float kChunkSize = 512;

// Changes whenever this object's or an ancestor's transform is written, or
// the parent chain changes.
inline uint64_t poseKey(const SceneObject* o) {
    uint64_t k = 1469598103934665603ull;
    for (; o; o = o->parent()) {
        k = (k ^ o->transform().version()) * 1099511628211ull;
        k = (k ^ o->sequence()) * 1099511628211ull;
    }
    return k;
}

inline btTransform worldFrame(const SceneObject& o) {
    const Transform& t = o.transform();
    return btTransform(bt(t.rotation()), bt(t.position()));
}

// ---- rays (ray_cast.cpp) ----------------------------------------------------

struct RayResult {
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};
    const btCollisionObject* object = nullptr;
    int child = -1;  // compound child index, or -1
};

// The nearest solid hit along from..to, skipping `self` and triggers.
RayResult castSolidRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                       const btCollisionObject* self);
// The rays of a vehicle's wheels: castSolidRay, skipping the car's body.
// Once aimed at its vehicle, the raycaster asks the broadphase once per
// step (`steps` counts them) for what is near any wheel.
std::unique_ptr<btVehicleRaycaster> makeWheelRaycaster(btCollisionWorld& world, const btCollisionObject* car,
                                                       const uint64_t* steps);
void aimWheelRaycaster(btVehicleRaycaster& raycaster, const btRaycastVehicle& vehicle);
// What a wheel's ray met in the last step: the Bullet object's record (its
// user indices) and compound child, kept by value, since the object may be
// gone before anyone asks. slot -1: nothing.
struct GroundMark {
    int slot = -1, gen = 0, tag = 0, child = -1;
};
GroundMark wheelGround(const btVehicleRaycaster& raycaster, int wheel);

// ---- records ----------------------------------------------------------------

// What every record has. Bullet objects name a record by slot and
// generation, so a reused slot never passes for the record it was.
template <class Comp>
struct Record {
    Comp* comp = nullptr;
    uint32_t gen = 1;
    bool live = false;  // its component is running
    uint64_t seq = 0;   // its component's creation order: orders body parts and events
};

struct ColliderRec : Record<Collider> {
    bool placed = false;  // has a shape in the world (on a body or static)
    int body = -1;        // owning body record, or -1: static
    int child = -1;       // index among the body's compound children
    bool trigger = false;
    std::shared_ptr<btCollisionShape> shape;  // a hull may be shared by equal colliders
    std::unique_ptr<btCollisionObject> object;  // static colliders, triggers
    btTransform offset = btTransform::getIdentity();  // the centre offset, scaled
    btTransform onBody = btTransform::getIdentity();  // a body's trigger: its frame on the body
    uint64_t poseKey = 0;
    int batch = -1;       // static batch holding the shape, or -1
    int batchChild = -1;  // its child index there
    btTransform frame = btTransform::getIdentity();  // its frame in the batch
    bool movedOnce = false;  // game code moved it while static and merged
    bool alone = false;      // moved twice: keeps an object of its own
};

// A batch's compound, whose bounds may be widened to members it does not
// hold yet.
struct BatchShape : btCompoundShape {
    BatchShape() : btCompoundShape(true) {}
    void cover(const btVector3& lo, const btVector3& hi) {
        m_localAabbMin.setMin(lo);
        m_localAabbMax.setMax(hi);
    }
};

// Static solid pieces of one chunk and material, as children of one
// compound in one static object. Kept (empty) once made, for reuse.
//
// A batch is built on demand: its object is in the world from its first
// member on, with the bounds of all its members, but its compound holds
// only the first until something may reach it (a body coming near, a ray
// crossing its bounds). Then the rest are added in member order, so the
// compound is the one it would have been had every piece gone in at once.
struct StaticBatch {
    std::unique_ptr<BatchShape> shape;
    std::unique_ptr<btCollisionObject> object;
    std::vector<int> members;  // collider records, by child index
    bool inWorld = false;
    bool open = false;          // every member is a child of the compound
    bool boundsChanged = false; // its broadphase box is behind its bounds
    bool shrunk = false;        // a member left while it was pending
};

struct WheelRec : Record<WheelCollider> {
    int body = -1;
    int index = -1;  // wheel index in the body's vehicle
};

struct BodyRec : Record<RigidBody> {
    // Where pending batches were last opened around it, and when.
    btVector3 reachLo{0, 0, 0}, reachHi{0, 0, 0};
    uint64_t reachVersion = ~uint64_t(0);
    bool dirty = true;    // shape, mass or kinematic state to rebuild
    bool inWorld = false;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btRigidBody> body;
    std::vector<int> solids;    // collider records, compound child order
    std::vector<int> triggers;  // trigger collider records on this body
    std::vector<int> wheels;    // wheel records, vehicle wheel order
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<std::shared_ptr<btCollisionShape>> retired;  // freed at the next rebuild
    btVector3 com{0, 0, 0};  // centre of mass in the holder's frame
    btTransform lastGood = btTransform::getIdentity();
    uint64_t poseKey = 0;
    bool kinematic = false;
};

// ---- trigger overlaps (trigger_events.cpp) ----------------------------------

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

}  // namespace phys

// A member of PhysicsWorld, so it may reach the components' physics state
// (their records' slots, pending forces, trigger hooks).
struct PhysicsWorld::Impl : btOverlapFilterCallback {
    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<phys::ColliderRec> colliders;
    std::vector<phys::BodyRec> bodies;
    std::vector<phys::WheelRec> wheels;
    std::vector<int> freeColliders, freeBodies, freeWheels;
    std::vector<phys::StaticBatch> batches;
    std::map<std::tuple<int, int, float, float>, int> batchAt;  // chunk x, z, friction, bounce
    std::vector<int> pendingBatches;  // batches not yet open, in creation order
    std::vector<int> boundsBehind;    // batches whose broadphase box must catch up
    bool buildAtOnce = false;         // every batch opens as it is made
    uint64_t pendingVersion = 0;      // changes when a pending batch appears or grows
    int placedStatic = 0;  // static pieces placed in the running sync
    int optimizeIn = 0;    // steps until the broadphase is balanced, or 0
    bool ownersDirty = false;
    // Something to place, rebuild or re-own at the next sync.
    bool structureChanged = false;
    std::vector<ObjectRef> moved;  // watched writes taken this step

    // Triangle meshes, one per mesh asset, shared by every static collider.
    struct MeshShape {
        std::shared_ptr<const MeshData> data;
        std::unique_ptr<btTriangleIndexVertexArray> array;
        std::unique_ptr<btBvhTriangleMeshShape> shape;
    };
    std::map<const MeshData*, MeshShape> meshes;
    // Ramp hulls by their half extents: a long level's hundreds of equal
    // ramps share one, whose face planes take far longer to find than the
    // rest of a load.
    using RampKey = std::tuple<float, float, float>;
    std::map<RampKey, std::weak_ptr<btCollisionShape>> ramps;

    // Trigger overlaps of the last step and the events waiting to go out.
    std::vector<phys::Pair> pairs;  // sorted by key
    std::map<std::pair<uint64_t, uint64_t>, int> bodyCounts;  // (body, other collider) -> overlaps
    std::vector<phys::Event> queue;
    std::vector<phys::Pair> nowScratch;  // compareOverlaps' buffers
    std::vector<size_t> leftScratch, enteredScratch;
    bool dispatching = false;
    uint64_t steps = 0;

    // ---- the world and its step (physics_world.cpp) -------------------------

    explicit Impl(Engine& e);
    ~Impl() override;

    int ownerOf(const btCollisionObject* o) const;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    void log(const std::string& line);

    void takeOverPoses();
    void takeOverStaticBelow(SceneObject& o);
    void writePose(phys::BodyRec& b, const btTransform& frame);
    void moveTriggers(const phys::BodyRec& b, const btTransform& frame);
    void applyInputs(float dt);
    void readBack();
    // After a step: each body's solid contacts (contact_reports.cpp).
    void reportContacts();

    // ---- records ------------------------------------------------------------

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

    // Gives a component that started running its record; false if it has one.
    template <class Rec, class Comp>
    static bool enlist(std::vector<Rec>& v, std::vector<int>& freeList, Comp& comp) {
        if (comp.slot_ >= 0) return false;
        int slot = allocate(v, freeList);
        Rec& r = v[size_t(slot)];
        r.comp = &comp;
        r.live = true;
        r.seq = comp.sequence();
        comp.slot_ = slot;
        return true;
    }

    // The collider record a contact on this Bullet object names, or -1.
    int colliderFor(const btCollisionObject* o, int childIndex) const {
        return colliderFor({o->getUserIndex(), o->getUserIndex2(), o->getUserIndex3(), childIndex});
    }
    int colliderFor(const phys::GroundMark& mark) const {
        const int slot = mark.slot, childIndex = mark.child;
        if (slot < 0) return -1;
        if (mark.tag == phys::kTagCollider) {
            if (size_t(slot) >= colliders.size()) return -1;
            const phys::ColliderRec& r = colliders[size_t(slot)];
            return r.live && int(r.gen) == mark.gen ? slot : -1;
        }
        if (mark.tag == phys::kTagBatch) {
            if (size_t(slot) >= batches.size()) return -1;
            const phys::StaticBatch& b = batches[size_t(slot)];
            if (childIndex < 0 || size_t(childIndex) >= b.members.size()) return -1;
            return b.members[size_t(childIndex)];
        }
        if (mark.tag == phys::kTagBody) {
            if (size_t(slot) >= bodies.size()) return -1;
            const phys::BodyRec& b = bodies[size_t(slot)];
            if (!b.live || int(b.gen) != mark.gen || b.solids.empty()) return -1;
            if (childIndex >= 0 && size_t(childIndex) < b.solids.size()) return b.solids[size_t(childIndex)];
            return b.solids.size() == 1 ? b.solids[0] : -1;
        }
        return -1;
    }

    // A hit's collider and object, from the Bullet object and compound child
    // a ray or sweep met.
    void describeHit(const btCollisionObject* o, int child, RayHit& hit) const;

    // ---- building from components (body_builder.cpp) ------------------------

    int findOwner(SceneObject* o) const;
    // Applies what changed since the last step: owners, new colliders and
    // wheels, bodies to rebuild. Runs before each step and each ray.
    void sync();
    // Puts a collider on its body or into the static world, and back out.
    void place(phys::ColliderRec& r, int slot);
    void unplace(phys::ColliderRec& r, int slot);
    // A static piece: merged into its chunk's batch, or an object of its own.
    void placeStatic(phys::ColliderRec& r, int slot);
    void placeAlone(phys::ColliderRec& r, int slot);
    void removeFromBatch(phys::ColliderRec& r);
    void removeFromPendingBatch(phys::ColliderRec& r);
    void dropMember(phys::StaticBatch& b, phys::ColliderRec& r);
    void batchChanged(phys::StaticBatch& b);
    // Adds a pending batch's remaining members to its compound.
    void openBatch(int index);
    void openEveryBatch();
    // Brings pending batches' broadphase boxes up to their bounds.
    void catchUpBounds();
    // Opens every pending batch whose box meets [lo, hi].
    void openBatchesIn(const btVector3& lo, const btVector3& hi);
    // Opens the pending batches a body could reach before the next step.
    void openBatchesNearBodies();
    btTransform bodyFrameFromObject(const phys::BodyRec& b) const;
    void rebuildBody(int slot);
    void removeBodyFromWorld(phys::BodyRec& b);
    void buildVehicle(int slot);
    void dropVehicle(phys::BodyRec& b);
    void pushWheelTuning(phys::BodyRec& b);

    // ---- shapes (collider_shape.cpp) ----------------------------------------

    // Builds the collider's shape at the object's current scale.
    void buildShape(phys::ColliderRec& r, bool onBody);
    std::shared_ptr<btCollisionShape> sharedHull(const RampKey& key,
                                                 const std::function<std::unique_ptr<btConvexHullShape>()>& make);
    btBvhTriangleMeshShape* meshShape(const std::shared_ptr<const MeshData>& data);

    // ---- trigger events (trigger_events.cpp) --------------------------------

    // After a step: queues the leaves and enters since the last one, and
    // delivers them.
    void compareOverlaps();
    // Queues the leaves of a collider that stops running (flush sends them).
    void dropPairsOf(uint64_t seq);
    void forgetBodyCounts(uint64_t bodySeq);
    // Delivers the queued events, unless a delivery is already running.
    void flush();

private:
    void currentOverlaps(std::vector<phys::Pair>& out);
    phys::Pair* findPair(const phys::PairKey& key);
    phys::Side sideOf(int slot) const;
    void queueEvent(const phys::Pair& p, bool enter);
    void deliverSide(const phys::Side& self, const phys::Side& other, bool enter);
    static void tell(SceneObject* obj, const TriggerContact& c, bool enter);
};

}  // namespace rw
