// Physics benchmarks on level-sized worlds of N static track pieces (boxes,
// with a ramp on every twelfth, in a line), 20 trigger volumes along the
// first stretch, and one car driving at full throttle (put back at the
// start every 600 steps, so it always drives over track).
//   PhysicsStep/OurLayer/N   PhysicsWorld::step with the car's components
//                            (its controller's physics step included)
//   PhysicsStep/RawBullet/N  the anchor: the same world written straight
//                            in Bullet, the way its own examples build one:
//                            every track piece a mass-0 rigid body, the same
//                            car (body, compound, centre of mass, damping,
//                            sweep settings, wheels and their tuning read
//                            from our car's components), the same engine
//                            force through the same gearbox and top speed,
//                            the same brakes, anti-roll bars and air
//                            control, one step per call, the default
//                            solver, and the same triggers compared each
//                            step
//   TrackLength/Load/K       a track of K km (the pieces above) staged,
//                            brought to life and given its first frame,
//                            which builds the physics world
//   TrackLength/Step/K       PhysicsStep/OurLayer on that track
//   DriveCheck/N             both worlds drive 600 steps from the start:
//                            the distances must agree within 3 % and both
//                            cars must really drive, or the run fails (a
//                            benchmark that compares different work is a
//                            defect)

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/register_game.h"
#include "bench/bench_report.h"
#include "bench/shared_assets.h"
#include "bench/stress_level.h"
#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/scene_object.h"

namespace {

// 600 steps of 0.02 s are the 12 s of driving that the messages in DriveCheck speak of; change
// `kResetEvery` or `kStep` and those texts no longer match.
constexpr int kTriggers = 20, kResetEvery = 600;
// The piece length is written out again as the 10 in the collider size of levelJson and as the
// half extent 5 in RawWorld. All three must change together, or the pieces overlap or leave gaps.
constexpr float kPieceLength = 10, kStep = 0.02f;
// As the vehicle controller's coasting brake, per wheel.
constexpr float kRollingResistance = 250;

// True for pieces 11, 23, 35 and so on, so the first ramp stands at z = 110 and the car has a flat
// run before it.
bool isRamp(int i) { return i % 12 == 11; }
// The centre of piece i, not its edge: piece 0 reaches from z = -5 to 5, so a car started at z = 0
// stands on its middle.
float pieceZ(int i) { return float(i) * kPieceLength; }
// The triggers stand from z = 15 to 15 + 19 * 14 = 281, so even the smallest world of 300 pieces,
// which ends at z = 2995, has track under every one of them.
float triggerZ(int i) { return 15.0f + float(i) * 14.0f; }

// The car, at `at` turned `yaw` degrees about y.
std::string carJson(rw::Vec3 at, float yaw) {
    // The wheel paths are absolute, so the car must be a root object named "Car". The text ends
    // without a comma, which lets the callers put it last in the object list and close the list
    // themselves.
    return R"({"name": "Car", "tag": "Player", "position": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) +
           ", " + std::to_string(at.z) + R"(], "euler": [0, )" + std::to_string(yaw) + R"(, 0],
      "components": [
        {"class": "RigidBody", "mass": 1200, "centerOfMass": [0, -0.2, 0]},
        {"class": "Collider", "shape": "box", "size": [1.8, 0.7, 4.2], "center": [0, 0.3, 0]},
        {"class": "StuntCarController", "wheelFL": "/Car/FL", "wheelFR": "/Car/FR", "wheelRL": "/Car/RL", "wheelRR": "/Car/RR"},
        {"class": "HandleTyre", "enabled": false}],
      "children": [
        {"name": "FL", "position": [-0.85, 0, 1.35], "components": [{"class": "WheelCollider", "front": true}]},
        {"name": "FR", "position": [0.85, 0, 1.35], "components": [{"class": "WheelCollider", "front": true}]},
        {"name": "RL", "position": [-0.85, 0, -1.35], "components": [{"class": "WheelCollider"}]},
        {"name": "RR", "position": [0.85, 0, -1.35], "components": [{"class": "WheelCollider"}]}]})";
}

// Both worlds are laid out from the same helpers, so a change of size or place here needs the same
// change in RawWorld. A piece is 1 high and centred at y = -0.5, which puts the road surface at y
// = 0; a ramp is 0.5 high and centred at 0.25, so it rests on that surface.
std::string levelJson(int pieces) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < pieces; ++i) {
        s += R"({"name": "Piece)" + std::to_string(i) + R"(", "position": [0, -0.5, )" + std::to_string(pieceZ(i)) +
             R"(], "components": [{"class": "Collider", "shape": "box", "size": [12, 1, 10]}]},)";
        if (isRamp(i))
            s += R"({"name": "Ramp)" + std::to_string(i) + R"(", "position": [0, 0.25, )" + std::to_string(pieceZ(i)) +
                 R"(], "components": [{"class": "Collider", "shape": "ramp", "size": [6, 0.5, 6]}]},)";
    }
    for (int i = 0; i < kTriggers; ++i)
        s += R"({"name": "Zone)" + std::to_string(i) + R"(", "tag": "Zone", "position": [0, 1, )" +
             std::to_string(triggerZ(i)) + R"(], "components": [{"class": "Collider", "trigger": true, "size": [12, 4, 1]}]},)";
    // Every entry before this one ends in a comma, so the car has to come last for the JSON to be
    // valid.
    s += carJson({0, 0.75f, 0}, 0) + "]}";
    return s;
}

const rw::Vec3 kStart{0, 0.75f, 0};

// The measured side: an engine with one level and the car at full throttle. The car, body and
// controller pointers are borrowed from the engine's scene and must not be used once `engine` is
// reset. `classes` is declared before `engine`, so it is destroyed after the engine that was built
// with it.
struct Game {
    rw::ClassRegistry classes;
    std::unique_ptr<rw::Engine> engine;
    rw::SceneObject* car = nullptr;
    rw::RigidBody* body = nullptr;
    rw::VehicleController* controller = nullptr;

    rw::Vec3 start = kStart;
    rw::Quat turn{};

    explicit Game(int pieces) : Game(levelJson(pieces)) {}
    // The kit's stress track of `km`, the car on its first straight.
    static Game onStressTrack(int km) {
        const rw::Vec3 at{bench::kStressStartX, kStart.y, 0};
        std::string level = bench::stressLevelJson(km);
        // Cuts off the closing "]}" so that the car can be added to the same object list. This
        // needs the level text to end in exactly those two characters; even a line break after
        // them would make the joined text invalid.
        level.resize(level.size() - 2);  // its one root, then the car
        // The returned temporary is built directly in the caller's variable, so neither the
        // registry nor the engine built with it is moved.
        return Game(level + "," + carJson(at, bench::kStressStartYaw) + "]}", at,
                    rw::Quat::euler({0, bench::kStressStartYaw, 0}));
    }
    Game(const std::string& level, rw::Vec3 at, rw::Quat q) : start(at), turn(q) { init(level); }
    explicit Game(const std::string& level) { init(level); }
    // The classes must be registered before the scene text is staged, since the text names them,
    // and the scene must be alive before the car can be looked up. Every constructor sets `start`
    // and `turn` before calling this, as the reset at its end uses them.
    void init(const std::string& level) {
        registerAllComponents(classes);
        rw::EngineOptions o;
        o.inMemoryStore = true;
        o.headless = true;
        o.assetsDir = RW_ASSETS_DIR;
        o.assets = bench::sharedAssets();
        engine = std::make_unique<rw::Engine>(o, classes);
        rw::StagedScene s = rw::stageSceneText(engine->scene(), classes, level, "bench");
        if (!s.error.empty()) throw std::runtime_error(s.error);
        engine->scene().bringToLife(s.roots);
        car = engine->scene().findPath("/Car");
        body = car->component<rw::RigidBody>();
        controller = car->component<rw::VehicleController>();
        // Given once only: reset() changes pose and velocities but not the input, so the car keeps
        // full throttle through every restart.
        controller->setInput(1, 0, 0, false);
        // The first frame does the one-time work of starting up, which keeps it out of the steps
        // timed later. The car may already move in it, hence the reset that follows.
        engine->runFrame(kStep);
        reset();
    }
    // Both velocities are cleared along with the pose, or the car would leave the start at the
    // speed it had reached.
    void reset() {
        car->transform().setPose(start, turn);
        body->setVelocity({});
        body->setAngularVelocity({});
    }
    // Goes round runFrame and does just the two parts that make up a physics step, in this order:
    // the controller has to set its wheel forces before the world's step can use them.
    void step() {
        engine->scene().physicsPass();  // the car's controller sets its wheels
        engine->physics().step(kStep);
    }
    // The net way along z, not the length of the path. A reset brings it back to zero, so
    // DriveCheck drives its whole period without one.
    float distance() const { return car->transform().position().z - start.z; }
};

// ---- the anchor: the same world straight in Bullet ---------------------------

btVector3 bt(rw::Vec3 v) { return {v.x, v.y, v.z}; }

// Bullet's default vehicle raycaster, but skipping the car itself and
// volumes that do not push (triggers), as any game on Bullet must.
struct RawRaycaster : btVehicleRaycaster {
    btCollisionWorld* world;
    // Set once the car's body exists, which is after the raycaster is made. Without it the wheel
    // rays, which start inside the chassis, could hit the car's own box.
    const btCollisionObject* self = nullptr;
    explicit RawRaycaster(btCollisionWorld* w) : world(w) {}

    struct Closest : btCollisionWorld::ClosestRayResultCallback {
        const btCollisionObject* self;
        Closest(const btVector3& a, const btVector3& b, const btCollisionObject* s)
            : ClosestRayResultCallback(a, b), self(s) {}
        // Objects are turned down here, before their shapes are tested, so a trigger in front of
        // the road cannot become the closest hit and hide the road behind it. The base class still
        // applies its collision filter.
        bool needsCollision(btBroadphaseProxy* p) const override {
            auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
            return o != self && o->hasContactResponse() && ClosestRayResultCallback::needsCollision(p);
        }
    };

    // Returns null when the ray meets nothing, which the vehicle takes as a wheel in the air. On a
    // hit it fills in the point, the unit normal and the share of the ray travelled, from 0 to 1.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        Closest cb(from, to, self);
        world->rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
        if (!body) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        // The callback holds a const pointer while the interface asks for a plain `void*`, so the
        // const has to be cast away.
        return const_cast<btRigidBody*>(body);
    }
};

// What the raw car copies from ours, read from our car's components.
struct CarFigures {
    // Plain copies with no pointers back into the engine, so the figures stay valid after
    // RawBullet frees the engine they were read from.
    float mass, drag, angularDrag, friction;
    btVector3 com, boxHalf, boxCenter;
    struct Wheel {
        btVector3 mount;
        float radius, rest, travel, stiffness, damping, friction, roll;
        bool front;
    } wheels[4];
    float maxEngineForce, maxBrakeForce, topSpeed, antiRoll, airUpright, airSpinDamping;
    int gears;

    explicit CarFigures(const Game& g) {
        const rw::RigidBody& rb = *g.body;
        const rw::Collider& box = *g.car->component<rw::Collider>();
        const rw::VehicleController& vc = *g.controller;
        // RawWorld gives engine force to the wheels not marked front and builds its chassis as a
        // box. A car set up otherwise would make the two sides do different work, so the run stops
        // here.
        if (vc.driveWheels != "rear" || box.shape != "box") throw std::runtime_error("bench car is not the raw car");
        mass = rb.mass();
        drag = rb.drag;
        angularDrag = rb.angularDrag;
        friction = box.friction;
        com = bt(rb.centerOfMass);
        // Bullet's box takes half extents: the size 1.8 x 0.7 x 4.2 becomes 0.9 x 0.35 x 2.1.
        boxHalf = bt(box.size) * 0.5f;
        boxCenter = bt(box.center);
        // Left then right, front axle then rear: drive() finds the wheels of an axle at 2 * axle
        // and 2 * axle + 1.
        const rw::WheelSlot order[4] = {rw::WheelSlot::FrontLeft, rw::WheelSlot::FrontRight, rw::WheelSlot::RearLeft,
                                        rw::WheelSlot::RearRight};
        for (int i = 0; i < 4; ++i) {
            const rw::WheelCollider& w = *vc.wheel(order[i]);
            // A Bullet body has its origin at its centre of mass, so the mounts are moved to be
            // relative to it: the front left wheel at (-0.85, 0, 1.35) with the centre at (0,
            // -0.2, 0) is mounted at (-0.85, 0.2, 1.35).
            wheels[i] = {bt(w.object().transform().localPosition()) - com, w.radius, w.suspensionRest,
                         w.suspensionTravel, w.stiffness, w.damping, w.friction, w.rollInfluence, w.front};
        }
        maxEngineForce = vc.maxEngineForce;
        maxBrakeForce = vc.maxBrakeForce;
        topSpeed = vc.topSpeed;
        antiRoll = vc.antiRoll;
        airUpright = vc.airUpright;
        airSpinDamping = vc.airSpinDamping;
        gears = vc.gears;
    }
};

// The members are built in the order they are declared: the world takes the addresses of the four
// parts above it, and the raycaster takes the world's. Because of these inner pointers a RawWorld
// must stay where it was built and not be copied or moved.
struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btCompoundShape> carShape;
    std::unique_ptr<btRigidBody> car;
    RawRaycaster raycaster{&world};
    std::unique_ptr<btRaycastVehicle> vehicle;
    btTransform start;
    CarFigures car_;
    // Trigger overlaps of the last step, compared with this step's.
    std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> overlaps, now;
    long enters = 0, overlapSteps = 0;

    // Mass 0 makes the body static. Its place is set before it is added because the broadphase box
    // is computed on adding, and for a sleeping static body it is not refreshed by later steps.
    // The body only points at the shape, so the caller stores the shape in `shapes` first.
    void addPiece(btCollisionShape* shape, btVector3 at) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        info.m_friction = 0.6f;
        auto b = std::make_unique<btRigidBody>(info);
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        b->setActivationState(ISLAND_SLEEPING);
        world.addRigidBody(b.get());
        objects.push_back(std::move(b));
    }

    // The no-contact-response flag lets Bullet find the contacts without pushing anything; both
    // the raycaster and compareTriggers tell a trigger by it. The filter leaves out static
    // objects, so a trigger is paired with the car but not with the track pieces it stands in.
    void addTrigger(btCollisionShape* shape, btVector3 at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->setActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects.push_back(std::move(o));
    }

    RawWorld(int pieces, const CarFigures& s) : car_(s) {
        world.setGravity({0, -9.81f, 0});
        // As our layer: static bounds are not refreshed every step.
        world.setForceUpdateAllAabbs(false);
        for (int i = 0; i < pieces; ++i) {
            // Half extents of the 12 x 1 x 10 piece in levelJson.
            auto box = std::make_unique<btBoxShape>(btVector3(6, 0.5f, 5));
            box->setMargin(0.04f);
            shapes.push_back(std::move(box));
            addPiece(shapes.back().get(), {0, -0.5f, pieceZ(i)});
            if (isRamp(i)) {
                auto h = std::make_unique<btConvexHullShape>();
                // The six corners of a wedge: no height at z = -3 and the full 0.5 at z = 3, so a
                // car driving towards +z climbs it and drops off the far end.
                for (btVector3 p : {btVector3(-3, -0.25f, -3), btVector3(3, -0.25f, -3), btVector3(-3, -0.25f, 3),
                                    btVector3(3, -0.25f, 3), btVector3(-3, 0.25f, 3), btVector3(3, 0.25f, 3)})
                    h->addPoint(p);
                h->setMargin(0.01f);
                // Works from the hull's points, so it has to come after the last of them is added.
                h->initializePolyhedralFeatures();
                shapes.push_back(std::move(h));
                addPiece(shapes.back().get(), {0, 0.25f, pieceZ(i)});
            }
        }
        for (int i = 0; i < kTriggers; ++i) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(6, 2, 0.5f)));
            addTrigger(shapes.back().get(), {0, 1, triggerZ(i)});
        }
        auto chassis = std::make_unique<btBoxShape>(s.boxHalf);
        chassis->setMargin(std::min(0.04f, 0.5f * s.boxHalf.minAxis()));
        shapes.push_back(std::move(chassis));
        carShape = std::make_unique<btCompoundShape>();
        // The box is shifted because the body's origin is the centre of mass: (0, 0.3, 0) less (0,
        // -0.2, 0) puts it 0.5 above the origin. The inertia below is computed from the compound,
        // so the child must be in it by then.
        carShape->addChildShape(btTransform(btQuaternion::getIdentity(), s.boxCenter - s.com), shapes.back().get());
        btVector3 inertia;
        carShape->calculateLocalInertia(s.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(s.mass, nullptr, carShape.get(), inertia);
        info.m_friction = s.friction;
        info.m_linearDamping = s.drag;
        info.m_angularDamping = s.angularDrag;
        car = std::make_unique<btRigidBody>(info);
        // The start is that of the centre of mass, y = 0.75 - 0.2 = 0.55, which puts the car's own
        // origin at the same height as in our world.
        start = btTransform(btQuaternion::getIdentity(), bt(kStart) + s.com);
        car->setWorldTransform(start);
        // Bullet puts slow bodies to sleep, and a sleeping car would no longer answer to its
        // engine.
        car->setActivationState(DISABLE_DEACTIVATION);
        btVector3 mn, mx;
        carShape->getAabb(btTransform::getIdentity(), mn, mx);
        car->setCcdMotionThreshold(0.5f * (mx - mn).minAxis());
        car->setCcdSweptSphereRadius(0.15f * (mx - mn).minAxis());
        world.addRigidBody(car.get());
        raycaster.self = car.get();
        btRaycastVehicle::btVehicleTuning tuning;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, car.get(), &raycaster);
        // Right is x, up is y and forward is z; drive() reads the same axes out of the body's
        // rotation as columns 1 and 2.
        vehicle->setCoordinateSystem(0, 1, 2);
        for (const CarFigures::Wheel& w : s.wheels) {
            btWheelInfo& info = vehicle->addWheel(w.mount, {0, -1, 0}, {-1, 0, 0}, w.rest, w.radius, tuning, w.front);
            // This one Bullet setting is in centimetres, while the component's travel is in
            // metres.
            info.m_maxSuspensionTravelCm = w.travel * 100;
            info.m_suspensionStiffness = w.stiffness;
            info.m_wheelsDampingCompression = info.m_wheelsDampingRelaxation = w.damping;
            info.m_frictionSlip = w.friction;
            info.m_rollInfluence = w.roll;
            // High enough that Bullet's cap on the suspension force plays no part.
            info.m_maxSuspensionForce = 1e9f;
        }
        vehicle->resetSuspension();
        // As an action the vehicle is updated inside stepSimulation: the wheel rays, suspension
        // and tyre forces run there, with the engine and brake values drive() set just before.
        world.addAction(vehicle.get());
        // Pieces added in a line build a deep broadphase tree; balance it
        // once, as a game on Bullet would after loading a level.
        broadphase.optimize();
    }

    // The vehicle controller's physics step at full throttle, straight on.
    void drive() {
        const btTransform& t = car->getWorldTransform();
        const btVector3 v = car->getLinearVelocity();
        const btVector3 fwd = t.getBasis().getColumn(2), up = t.getBasis().getColumn(1);
        // `speed` is in km/h and counts movement in every direction; `along` is in m/s and
        // negative when the car rolls backwards.
        const float speed = v.length() * 3.6f, along = v.dot(fwd);
        // The speed range is split evenly among the gears. With a top speed of 200 and 5 gears,
        // each spans 40 km/h, and 90 km/h gives 1 + int(2.25) = gear 3. The clamp holds the last
        // gear at and beyond top speed, where the sum would give 6.
        const int gear = std::clamp(1 + int(speed / (car_.topSpeed / float(car_.gears))), 1, car_.gears);
        const float braking = along < -1.0f ? 1.0f : 0.0f;  // rolling back: brake first
        float engine = 0;
        if (braking == 0 && speed < car_.topSpeed) {
            // Force falls evenly from full in first gear to half in the last: gear 3 of 5 gives 1
            // - 0.5 * 2 / 4 = 0.75. A single gear is handled apart, as it would divide by zero.
            float ratio = car_.gears > 1 ? 1.0f - 0.5f * float(gear - 1) / float(car_.gears - 1) : 1.0f;
            engine = car_.maxEngineForce * ratio;
        }
        bool grounded = false;
        btVector3 impulse(0, 0, 0), torque(0, 0, 0);
        for (int i = 0; i < 4; ++i) {
            // The two rear wheels share the engine force equally.
            float drive = car_.wheels[i].front ? 0 : engine / 2;
            vehicle->applyEngineForce(drive, i);
            float brake = braking * car_.maxBrakeForce;
            // Bullet takes the brake as an impulse per step but the engine as a force, so only the
            // brake is multiplied by the step: 250 becomes 5. A wheel with neither drive nor brake
            // gets the rolling resistance, which includes the front wheels at full throttle.
            vehicle->setBrake((drive == 0 && brake == 0 ? kRollingResistance : brake) * kStep, i);
            vehicle->setSteeringValue(0, i);
        }
        // Anti-roll bars from the last step's suspension, as ours.
        for (int axle = 0; axle < 2; ++axle) {
            const btWheelInfo& l = vehicle->getWheelInfo(2 * axle);
            const btWheelInfo& r = vehicle->getWheelInfo(2 * axle + 1);
            bool gl = l.m_raycastInfo.m_isInContact, gr = r.m_raycastInfo.m_isInContact;
            grounded = grounded || gl || gr;
            // How far the spring is pressed in, as a share of its travel: rest 0.3, length 0.25
            // and travel 0.2 give 0.25. A wheel in the air counts as 0, and so does one without
            // travel, which would divide by zero.
            auto compression = [&](const btWheelInfo& w, bool g, const CarFigures::Wheel& s) {
                if (!g || s.travel <= 0) return 0.0f;
                return std::clamp((s.rest - w.m_raycastInfo.m_suspensionLength) / s.travel, -1.0f, 1.0f);
            };
            // Positive when the left side is pressed in more. The left is then pushed up and the
            // right pulled down, which works against the roll. A wheel off the ground gets no
            // force, so the bar may act on one side alone.
            float f = (compression(l, gl, car_.wheels[2 * axle]) - compression(r, gr, car_.wheels[2 * axle + 1])) *
                      car_.antiRoll;
            if (f == 0) continue;
            for (int side = 0; side < 2; ++side) {
                if (!(side ? gr : gl)) continue;
                btVector3 force = up * (side ? -f : f);
                btVector3 at = t * car_.wheels[2 * axle + side].mount;
                // The forces at the mounts are summed into one impulse and one turning impulse
                // about the centre of mass, and applied once after the loop.
                impulse += force * kStep;
                torque += (at - t.getOrigin()).cross(force) * kStep;
            }
        }
        car->applyCentralImpulse(impulse);
        car->applyTorqueImpulse(torque);
        if (!grounded) {
            // The axis that turns the car's up towards the world's up, with the sine of the tilt
            // as its length: 1 for a car on its side and 0 for a level one, which then has only
            // its spin damped.
            btVector3 axis = up.cross({0, 1, 0});
            btVector3 w = car->getAngularVelocity();
            car->setAngularVelocity(w + (axis * car_.airUpright - w * car_.airSpinDamping) * kStep);
        }
    }

    // This step's trigger overlaps against the last step's.
    void compareTriggers() {
        now.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // Two solid bodies, such as the car on a piece, are an ordinary contact and no trigger
            // overlap.
            if (m->getBody0()->hasContactResponse() && m->getBody1()->hasContactResponse()) continue;
            for (int k = 0; k < m->getNumContacts(); ++k) {
                // Bullet also keeps contact points for shapes that are close but still apart, with
                // a positive distance. One touching point is enough, so the pair is noted once and
                // the loop left.
                if (m->getContactPoint(k).getDistance() > 0) continue;
                // The lower address goes first, so a pair compares equal whichever way round
                // Bullet stored it in this step or the last.
                now.emplace_back(std::min(m->getBody0(), m->getBody1()), std::max(m->getBody0(), m->getBody1()));
                break;
            }
        }
        // Sorted for the binary search, both here and in the next step, when this list has become
        // `overlaps`. The swap at the end also lets the two vectors keep their memory from step to
        // step.
        std::sort(now.begin(), now.end());
        for (auto& p : now) enters += !std::binary_search(overlaps.begin(), overlaps.end(), p);
        overlapSteps += long(now.size());
        std::swap(now, overlaps);
    }

    void step() {
        drive();
        // With 0 as the most substeps Bullet advances once by exactly the time given, with no
        // remainder carried over. drive() comes before it so its forces count in this step, and
        // the triggers after it so they see this step's contacts.
        world.stepSimulation(kStep, 0, kStep);
        for (int i = 0; i < 4; ++i) vehicle->updateWheelTransform(i, false);  // ours does, for drawing
        compareTriggers();
    }

    // Puts back pose and velocities only; the overlap list and its counts run on, as does the
    // suspension state.
    void reset() {
        car->setWorldTransform(start);
        car->setInterpolationWorldTransform(start);
        car->setLinearVelocity({0, 0, 0});
        car->setAngularVelocity({0, 0, 0});
    }
    float distance() const { return car->getWorldTransform().getOrigin().z() - start.getOrigin().z(); }
};

// The world is built before the timed loop, so only steps are measured. The reset falls inside the
// loop but comes once in 600 steps.
void OurLayer(benchmark::State& state) {
    Game g(int(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        g.step();
        if (++n % kResetEvery == 0) g.reset();
    }
    state.counters["bodies"] = double(g.engine->physics().bodyCount());
    state.counters["colliders"] = double(g.engine->physics().colliderCount());
    state.counters["objects"] = double(g.engine->physics().worldObjectCount());
}

// 5 km is 500 pieces and 50 km is 5000.
constexpr int piecesPerKm(int km) { return km * 1000 / int(kPieceLength); }

// The bare engine's share of a long track's load: the pieces above over K
// km, with the car, staged, brought to life and given the first frame
// (printed for the record; the goal is on the kit's track in the driving
// scene, game_bench.cpp).
void TrackLengthBareLoad(benchmark::State& state) {
    // The text is made once, outside the timing; building the engine, registering its classes and
    // the first frame are all timed.
    const std::string level = levelJson(piecesPerKm(int(state.range(0))));
    for (auto _ : state) {
        Game g(level);
        state.PauseTiming();
        g.engine.reset();  // freeing the world is not timed
        state.ResumeTiming();
    }
}

void TrackLengthStep(benchmark::State& state) {
    Game g = Game::onStressTrack(int(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        g.step();
        if (++n % kResetEvery == 0) g.reset();
    }
    state.counters["colliders"] = double(g.engine->physics().colliderCount());
    state.counters["chunks_waiting"] = double(g.engine->physics().pendingChunkCount());
}

void RawBullet(benchmark::State& state) {
    Game g(int(state.range(0)));
    RawWorld w(int(state.range(0)), CarFigures(g));
    // Our engine was needed only for the car's figures, which are copied by now. It is freed so
    // that the raw world is timed without a second world in memory.
    g.engine.reset();
    int n = 0;
    for (auto _ : state) {
        w.step();
        if (++n % kResetEvery == 0) w.reset();
    }
    state.counters["objects"] = double(w.world.getNumCollisionObjects());
}

// Both cars drive one reset period from the start: the same work shows as
// the same distance and the same trigger overlaps.
void DriveCheck(benchmark::State& state) {
    const int pieces = int(state.range(0));
    float ours = 0, raw = 0;
    long ourOverlaps = 0, rawOverlaps = 0;
    for (auto _ : state) {
        Game g(pieces);
        RawWorld w(pieces, CarFigures(g));
        // Starts afresh with each iteration, as the raw count does with its new RawWorld.
        ourOverlaps = 0;
        for (int i = 0; i < kResetEvery; ++i) {
            g.step();
            w.step();
            ourOverlaps += long(g.engine->physics().overlapCount());
        }
        ours = g.distance();
        raw = w.distance();
        rawOverlaps = w.overlapSteps;
    }
    state.counters["ours_m"] = ours;
    state.counters["raw_m"] = raw;
    state.counters["ours_overlap_steps"] = double(ourOverlaps);
    state.counters["raw_overlap_steps"] = double(rawOverlaps);
    const std::string at = " at " + std::to_string(pieces) + " pieces";
    // 200 m in 12 s is a mean of about 17 m/s. This is tested first because two cars standing
    // still would agree on their distance.
    if (ours < 200 || raw < 200)
        bench::fail("a car does not drive" + at + ": ours " + std::to_string(ours) + " m, raw Bullet " +
                    std::to_string(raw) + " m in 12 s at full throttle");
    else if (std::fabs(ours - raw) > 0.03f * raw)
        bench::fail("the cars cover different distances" + at + ": ours " + std::to_string(ours) +
                    " m, raw Bullet " + std::to_string(raw) + " m (more than 3 % apart)");
    // A tenth of the raw count may differ, but at least 2 steps: 100 raw steps allow 10, while 5
    // would allow none without the floor.
    if (std::abs(ourOverlaps - rawOverlaps) > std::max(2L, rawOverlaps / 10))
        bench::fail("the triggers differ" + at + ": ours overlapped in " + std::to_string(ourOverlaps) +
                    " steps, raw Bullet in " + std::to_string(rawOverlaps));
    // One row is enough for the table. The figure's goal catches only a car of ours that goes too
    // far; one that falls short is caught by the 3 % test above.
    if (pieces == 300)
        bench::addFigure({"drive check: distance in 12 s, 300 pieces", ours, raw, "m", 1.03, true,
                          "raw Bullet car (also >= 0.97)"});
}

// Whole engine frames rather than bare steps, with a restart every 500 frames, about 8.3 s of game
// time. The counter is game seconds per measured second: 60,000 frames in one second would show as
// 1000.
void HeadlessSimulation(benchmark::State& state) {
    Game g(300);
    constexpr double kFrame = 1.0 / 60.0;
    int n = 0;
    for (auto _ : state) {
        g.engine->runFrame(kFrame);
        if (++n % 500 == 0) g.reset();
    }
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
}

// Must be defined above the BENCHMARK lines that use it, as both are set up at program start in
// the order they are written.
const std::vector<int64_t> kSizes = {300, 1000, 3000, 10000};

[[maybe_unused]] bool summary = bench::addSummary([](const bench::Results& r) {
    // Has to give the names registered at the end of the file, with the argument appended; a name
    // that is not among the results only drops its row.
    auto name = [](const char* b, int64_t n) { return std::string("PhysicsStep/") + b + "/" + std::to_string(n); };
    for (int64_t n : {300, 1000, 3000}) {
        if (!r.has(name("OurLayer", n)) || !r.has(name("RawBullet", n))) continue;
        bench::addFigure({"physics step, " + std::to_string(n) + " pieces", r.ns.at(name("OurLayer", n)) / 1000,
                          r.ns.at(name("RawBullet", n)) / 1000, "us", 1.0, true, "raw Bullet, same world"});
    }
    // Measures growth with level size: over 33 times the pieces, a step may cost at most 1.3 times
    // as much.
    if (r.has(name("OurLayer", 10000)) && r.has(name("OurLayer", 300)))
        bench::addFigure({"physics step, 10000 pieces vs 300", r.ns.at(name("OurLayer", 10000)) / 1000,
                          r.ns.at(name("OurLayer", 300)) / 1000, "us", 1.3, true, "ours at 300 pieces"});
    // "TrackLength/Load" is the driving scene's load registered in game_bench.cpp; the bare load
    // here has a name of its own and so gets no figure.
    for (const char* what : {"Load", "Step"}) {
        const std::string a = std::string("TrackLength/") + what + "/5", b = std::string("TrackLength/") + what + "/50";
        if (!r.has(a) || !r.has(b)) continue;
        // Loads are shown in milliseconds and steps in microseconds, hence the two divisors for
        // the nanoseconds.
        const bool load = what[0] == 'L';
        bench::addFigure({std::string(load ? "track load" : "physics step") + ", 50 km vs 5 km",
                          r.ns.at(b) / (load ? 1e6 : 1e3), r.ns.at(a) / (load ? 1e6 : 1e3), load ? "ms" : "us", 2.0,
                          true, "the same at 5 km"});
    }
});

}  // namespace

// A single iteration will do, since the check looks at the distances and overlaps and not at the
// time.
BENCHMARK(DriveCheck)->ArgsProduct({{300, 3000}})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TrackLengthBareLoad)->Name("TrackLength/BareLoad")->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(TrackLengthStep)->Name("TrackLength/Step")->Arg(5)->Arg(50)->MinTime(1.0);
// Our layer and raw Bullet run the same sizes, so that the summary finds a partner for each of its
// comparisons.
BENCHMARK(OurLayer)->Name("PhysicsStep/OurLayer")->ArgsProduct({kSizes})->MinTime(1.0);
BENCHMARK(RawBullet)->Name("PhysicsStep/RawBullet")->ArgsProduct({kSizes})->MinTime(1.0);
BENCHMARK(HeadlessSimulation)->MinTime(2.0);
