// Physics benchmarks on a level-sized world: 300 static track pieces (boxes
// and ramps in a line), 20 trigger volumes along the first stretch, and one
// car driving at full throttle (put back at the start every 600 steps, so
// it always drives over track).
//   PhysicsStep/OurLayer  - PhysicsWorld::step with the car's components
//   PhysicsStep/RawBullet - the same bodies in a bare Bullet world, with the
//                           same world settings and Bullet's own wheel rays
//   HeadlessSimulation    - whole engine frames at 60 per second; the
//                           "x_realtime" counter is game seconds per second

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <memory>
#include <string>
#include <vector>

#include "app/register_game.h"
#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/scene_object.h"

namespace {

constexpr int kPieces = 300, kTriggers = 20, kResetEvery = 600;
constexpr float kPieceLength = 10;

bool isRamp(int i) { return i % 12 == 11; }
float pieceZ(int i) { return float(i) * kPieceLength; }
float triggerZ(int i) { return 15.0f + float(i) * 14.0f; }

std::string levelJson() {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < kPieces; ++i) {
        s += R"({"name": "Piece)" + std::to_string(i) + R"(", "position": [0, -0.5, )" + std::to_string(pieceZ(i)) +
             R"(], "components": [{"class": "Collider", "shape": "box", "size": [12, 1, 10]}]},)";
        if (isRamp(i))
            s += R"({"name": "Ramp)" + std::to_string(i) + R"(", "position": [0, 0.25, )" + std::to_string(pieceZ(i)) +
                 R"(], "components": [{"class": "Collider", "shape": "ramp", "size": [6, 0.5, 6]}]},)";
    }
    for (int i = 0; i < kTriggers; ++i)
        s += R"({"name": "Zone)" + std::to_string(i) + R"(", "tag": "Zone", "position": [0, 1, )" +
             std::to_string(triggerZ(i)) + R"(], "components": [{"class": "Collider", "trigger": true, "size": [12, 4, 1]}]},)";
    s += R"({"name": "Car", "tag": "Player", "position": [0, 0.75, 0],
      "components": [
        {"class": "RigidBody", "mass": 1200, "centerOfMass": [0, -0.2, 0]},
        {"class": "Collider", "shape": "box", "size": [1.8, 0.7, 4.2], "center": [0, 0.3, 0]},
        {"class": "StuntCarController", "wheelFL": "/Car/FL", "wheelFR": "/Car/FR", "wheelRL": "/Car/RL", "wheelRR": "/Car/RR"},
        {"class": "HandleTyre", "enabled": false}],
      "children": [
        {"name": "FL", "position": [-0.85, 0, 1.35], "components": [{"class": "WheelCollider", "front": true}]},
        {"name": "FR", "position": [0.85, 0, 1.35], "components": [{"class": "WheelCollider", "front": true}]},
        {"name": "RL", "position": [-0.85, 0, -1.35], "components": [{"class": "WheelCollider"}]},
        {"name": "RR", "position": [0.85, 0, -1.35], "components": [{"class": "WheelCollider"}]}]}
    ]})";
    return s;
}

struct Game {
    rw::ClassRegistry classes;
    std::unique_ptr<rw::Engine> engine;
    rw::SceneObject* car = nullptr;
    rw::RigidBody* body = nullptr;

    Game() {
        registerAllComponents(classes);
        rw::EngineOptions o;
        o.inMemoryStore = true;
        o.assetsDir = RW_ASSETS_DIR;
        engine = std::make_unique<rw::Engine>(o, classes);
        rw::StagedScene s = rw::stageSceneText(engine->scene(), classes, levelJson(), "bench");
        if (!s.error.empty()) throw std::runtime_error(s.error);
        engine->scene().bringToLife(s.roots);
        car = engine->scene().findPath("/Car");
        body = car->component<rw::RigidBody>();
        car->component<rw::VehicleController>()->setInput(1, 0, 0, false);
        engine->runFrame(0.02);
    }
    void reset() {
        car->transform().setPose({0, 0.75f, 0}, {});
        body->setVelocity({});
        body->setAngularVelocity({});
    }
};

void OurLayer(benchmark::State& state) {
    Game g;
    rw::Scene& scene = g.engine->scene();
    rw::PhysicsWorld& world = g.engine->physics();
    int n = 0;
    for (auto _ : state) {
        scene.physicsPass();  // the car's controller sets its wheels
        world.step(0.02f);
        if (++n % kResetEvery == 0) g.reset();
    }
    state.counters["bodies"] = double(world.bodyCount());
    state.counters["colliders"] = double(world.colliderCount());
}

// The same bodies, straight in Bullet.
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
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btTransform start;

    void addStatic(btCollisionShape* shape, btVector3 at, bool trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        if (trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->setActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects.push_back(std::move(o));
    }

    RawWorld() {
        world.setGravity({0, -9.81f, 0});
        // Same setting as our layer: static bounds are not refreshed every step.
        world.setForceUpdateAllAabbs(false);
        for (int i = 0; i < kPieces; ++i) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(6, 0.5f, 5)));
            addStatic(shapes.back().get(), {0, -0.5f, pieceZ(i)}, false);
            if (isRamp(i)) {
                auto h = std::make_unique<btConvexHullShape>();
                for (btVector3 p : {btVector3(-3, -0.25f, -3), btVector3(3, -0.25f, -3), btVector3(-3, -0.25f, 3),
                                    btVector3(3, -0.25f, 3), btVector3(-3, 0.25f, 3), btVector3(3, 0.25f, 3)})
                    h->addPoint(p);
                h->setMargin(0.01f);
                h->initializePolyhedralFeatures();
                shapes.push_back(std::move(h));
                addStatic(shapes.back().get(), {0, 0.25f, pieceZ(i)}, false);
            }
        }
        for (int i = 0; i < kTriggers; ++i) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(6, 2, 0.5f)));
            addStatic(shapes.back().get(), {0, 1, triggerZ(i)}, true);
        }
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.9f, 0.35f, 2.1f)));
        carShape = std::make_unique<btCompoundShape>();
        carShape->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 0.5f, 0}), shapes.back().get());
        btVector3 inertia;
        carShape->calculateLocalInertia(1200, inertia);
        car = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1200, nullptr, carShape.get(), inertia));
        start = btTransform(btQuaternion::getIdentity(), {0, 0.55f, 0});
        car->setWorldTransform(start);
        car->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(car.get());
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        btRaycastVehicle::btVehicleTuning tuning;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, car.get(), raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        for (int i = 0; i < 4; ++i) {
            btVector3 at(i % 2 ? 0.85f : -0.85f, 0.2f, i < 2 ? 1.35f : -1.35f);
            btWheelInfo& w = vehicle->addWheel(at, {0, -1, 0}, {-1, 0, 0}, 0.35f, 0.4f, tuning, i < 2);
            w.m_suspensionStiffness = 40;
            w.m_wheelsDampingCompression = w.m_wheelsDampingRelaxation = 4;
            w.m_frictionSlip = 2.5f;
            w.m_rollInfluence = 0.05f;
            w.m_maxSuspensionForce = 1e9f;
        }
        world.addAction(vehicle.get());
    }
};

void RawBullet(benchmark::State& state) {
    RawWorld w;
    int n = 0;
    for (auto _ : state) {
        for (int i = 2; i < 4; ++i) w.vehicle->applyEngineForce(4500, i);
        w.world.stepSimulation(0.02f, 0, 0.02f);
        if (++n % kResetEvery == 0) {
            w.car->setWorldTransform(w.start);
            w.car->setLinearVelocity({0, 0, 0});
            w.car->setAngularVelocity({0, 0, 0});
        }
    }
}

void HeadlessSimulation(benchmark::State& state) {
    Game g;
    constexpr double kFrame = 1.0 / 60.0;
    int n = 0;
    for (auto _ : state) {
        g.engine->runFrame(kFrame);
        if (++n % 500 == 0) g.reset();
    }
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(OurLayer)->Name("PhysicsStep/OurLayer")->MinTime(2.0);
BENCHMARK(RawBullet)->Name("PhysicsStep/RawBullet")->MinTime(2.0);
BENCHMARK(HeadlessSimulation)->MinTime(2.0);

