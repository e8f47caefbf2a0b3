// Rigid bodies: gravity, the two force modes, the kinematic switch,
// teleports, compound colliders, rays, and bad input.

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/mesh_asset.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/scene.h"
#include <unistd.h>
#include "tests/physics/physics_test_support.h"

using rw::ForceMode;
using rw::RigidBody;
using rw::Vec3;

namespace {

// A ground box whose top is at y = 0 and one body above it.
std::string groundAndBall(const std::string& body = R"({"class": "RigidBody", "mass": 2})",
                          const std::string& extra = "") {
    // The body's JSON sits before the collider in the same components list, so it must be a whole
    // object with no trailing comma. `extra` lands right after the Ball object and has to bring
    // its own leading comma. With a radius of 0.5 the ball rests with its centre at y = 0.5.
    return R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0],
       "components": [{"class": "Collider", "shape": "box", "size": [40, 1, 40]}]},
      {"name": "Ball", "position": [0, 10, 0],
       "components": [)" + body + R"(, {"class": "Collider", "shape": "sphere", "radius": 0.5}]})" + extra + R"(
    ]})";
}

// Some expectations are literals worked out from this value, such as 1000 x 0.02 / 500 = 0.04 and
// 600 x 0.02 = 12, and the step counts rest on it too. If it changes, they must be worked out
// again.
constexpr float kStep = 0.02f;

}  // namespace

TEST(RigidBody, FallsUnderWorldGravityAndRestsOnStaticGround) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(groundAndBall()), "");
    EXPECT_EQ(h.engine().physics().gravity(), (Vec3{0, -9.81f, 0}));
    auto* rb = h.at<RigidBody>("/Ball");
    h.step(50, kStep);  // one second, one physics step per frame
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.05f);
    // Fifty steps that update velocity before position fall 9.81 x 0.02 x 0.02 x 1275 = 5.0 m, not
    // the exact 4.905 m, so the tolerance has to cover a gap of about 0.1 m.
    EXPECT_NEAR(h.path("/Ball")->transform().position().y, 10 - 0.5f * 9.81f, 0.15f);
    // The 9.5 m fall takes about 1.4 s, so these four further seconds leave plenty of time to land
    // and settle.
    h.step(200, kStep);
    EXPECT_NEAR(h.path("/Ball")->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rb->velocity().length(), 0, 0.05f);
}

TEST(RigidBody, AddedForcesChangeVelocityInTheNextStepByMode) {
    struct Case {
        ForceMode mode;
        float mass;
        Vec3 f;
        Vec3 dv;
    } cases[] = {
        {ForceMode::Force, 500, {1000, 0, 0}, {0.04f, 0, 0}},              // F x step / m
        {ForceMode::Force, 1200, {0, 10000, -1000000}, {0, 10000 * kStep / 1200, -1000000 * kStep / 1200}},
        {ForceMode::Acceleration, 1, {0, 0, 600}, {0, 0, 12}},              // a x step
        {ForceMode::Acceleration, 2000, {0, 0, 600}, {0, 0, 12}},           // whatever the mass
    };
    // Each case loads its own scene, so the body starts at rest and its velocity can be compared
    // with dv directly.
    for (const Case& c : cases) {
        GameHarness h;
        // With gravity off, y shows the added force alone: 10000 x 0.02 / 1200 = 0.167 in the
        // second case.
        ASSERT_EQ(h.loadJson(groundAndBall(R"({"class": "RigidBody", "useGravity": false, "mass": )" +
                                           std::to_string(c.mass) + "}")),
                  "");
        auto* rb = h.at<RigidBody>("/Ball");
        h.step(1, kStep);
        rb->addForce(c.f, c.mode);
        EXPECT_EQ(rb->velocity(), Vec3{}) << "applied only in the next step";
        h.step(1, kStep);
        // The tolerance grows with the expected value: 0.001 where it is zero, 0.013 where it is
        // 12.
        EXPECT_NEAR(rb->velocity().x, c.dv.x, 1e-3f * (1 + std::fabs(c.dv.x)));
        EXPECT_NEAR(rb->velocity().y, c.dv.y, 1e-3f * (1 + std::fabs(c.dv.y)));
        EXPECT_NEAR(rb->velocity().z, c.dv.z, 1e-3f * (1 + std::fabs(c.dv.z)));
        // No force is added before this step. If the earlier one still acted, the acceleration
        // cases would read 24 here instead of 12.
        h.step(1, kStep);
        EXPECT_NEAR(rb->velocity().z, c.dv.z, 1e-3f * (1 + std::fabs(c.dv.z))) << "a force lasts one step";
    }
}

TEST(RigidBody, KinematicBodyStaysWhereItIsAndIgnoresForcesUntilReleased) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(groundAndBall()), "");
    auto* rb = h.at<RigidBody>("/Ball");
    h.step(20, kStep);
    // After 20 steps the ball falls at about 3.9 m/s, so the switch must clear its velocity as
    // well as hold its pose for the checks below to pass.
    rb->setKinematic(true);
    Vec3 held = h.path("/Ball")->transform().position();
    // On 2 kg, a single step of this force would add 10000 m/s, so any effect would show in the
    // exact comparisons.
    rb->addForce({0, 0, 1e6f});
    h.step(30, kStep);
    EXPECT_EQ(h.path("/Ball")->transform().position(), held);
    EXPECT_EQ(rb->velocity(), Vec3{});
    EXPECT_TRUE(rb->isKinematic());
    // Game code may still move it.
    h.path("/Ball")->transform().setPosition({3, 4, 5});
    h.step(5, kStep);
    EXPECT_EQ(h.path("/Ball")->transform().position(), (Vec3{3, 4, 5}));
    rb->setKinematic(false);
    h.step(10, kStep);
    EXPECT_LT(h.path("/Ball")->transform().position().y, 4.0f);
}

TEST(RigidBody, PoseWrittenByGameCodeIsWhereTheBodyContinues) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(groundAndBall()), "");
    auto* rb = h.at<RigidBody>("/Ball");
    rb->setAngularVelocity({0, 3, 0});
    h.step(25, kStep);
    // Clears the speed gained in 25 steps of falling, so that the drop after the teleport is that
    // of one step from rest.
    rb->setVelocity({});
    h.path("/Ball")->transform().setPosition({5, 20, -5});
    h.step(1, kStep);
    Vec3 p = h.path("/Ball")->transform().position();
    EXPECT_NEAR(p.x, 5, 1e-4f);
    EXPECT_NEAR(p.z, -5, 1e-4f);
    // Velocity is updated first and the position then moves with the new velocity, a drop of
    // 0.0039 m. The textbook half g t squared would give 0.0020 m, and the tolerance is tight
    // enough to tell them apart.
    EXPECT_NEAR(p.y, 20 - 9.81f * kStep * kStep, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().y, 3, 0.1f) << "a teleport keeps the spin";
}

TEST(RigidBody, ChildCollidersBelongToTheNearestBodyOthersAreStatic) {
    GameHarness h;
    // The body's only collider is on a child, offset down by 1; a loose
    // collider elsewhere in the hierarchy with no body is static ground.
    ASSERT_EQ(h.loadJson(R"({"objects": [
      {"name": "Level", "children": [
        {"name": "Floor", "position": [0, -0.5, 0],
         "components": [{"class": "Collider", "shape": "box", "size": [20, 1, 20]}]}]},
      {"name": "Crate", "position": [0, 5, 0], "components": [{"class": "RigidBody", "mass": 10}],
       "children": [{"name": "Bottom", "position": [0, -1, 0],
                     "components": [{"class": "Collider", "shape": "box", "size": [1, 1, 1]}]}]}
    ]})"),
              "");
    h.step(150, kStep);
    // The child box is centred 1 below the crate and is 0.5 in half height, so the crate's origin
    // rests at 1.5.
    EXPECT_NEAR(h.path("/Crate")->transform().position().y, 1.5f, 0.05f);
    EXPECT_EQ(h.engine().physics().bodyCount(), 1u);
    EXPECT_EQ(h.engine().physics().colliderCount(), 2u);
}

TEST(RigidBody, RayHitsTheFirstSolidColliderAndSkipsTriggers) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 100],
       "components": [{"class": "Collider", "shape": "box", "size": [30, 1, 600]}]},
      {"name": "Zone", "position": [0, 2, 200],
       "components": [{"class": "Collider", "shape": "box", "size": [4, 4, 4], "trigger": true}]}
    ]})"),
              "");
    // The ray starts inside the trigger, which spans y 0 to 4 around this spot, and must still
    // report the floor 3 m below. No step has run since the load, so the query has to work without
    // one.
    rw::RayHit hit;
    // Far from the centre of a long box the hit is still exact.
    ASSERT_TRUE(h.engine().physics().raycast({1, 3, 200}, {0, -1, 0}, 10, &hit));
    EXPECT_NEAR(hit.distance, 3, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
    EXPECT_EQ(hit.object, h.path("/Floor"));
    // The same ray limited to 2.9 m ends 0.1 m above the floor. The hit argument can be left out
    // when only the answer matters.
    EXPECT_FALSE(h.engine().physics().raycast({1, 3, 200}, {0, -1, 0}, 2.9f));
}

TEST(RigidBody, NotFiniteInputAtRunTimeIsRefusedAndNeverSpreads) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(groundAndBall()), "");
    auto* rb = h.at<RigidBody>("/Ball");
    h.step(10, kStep);
    const float nan = std::nanf("");
    rb->setVelocity({nan, 0, 0});
    rb->addForce({0, nan, 0});
    EXPECT_FALSE(rb->setMass(0));
    EXPECT_FALSE(rb->setMass(-3));
    EXPECT_FALSE(rb->setMass(nan));
    // A refused mass leaves the loaded value of 2 in place.
    EXPECT_EQ(rb->mass(), 2);
    h.path("/Ball")->transform().setPosition({nan, 1, 1});
    h.step(10, kStep);
    EXPECT_TRUE(h.path("/Ball")->transform().position().finite());
    EXPECT_TRUE(rb->velocity().finite());
    // One line containing "not finite" is enough, whichever of the calls above caused it.
    bool logged = false;
    for (auto& l : h.takeLog()) logged = logged || l.find("not finite") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(RigidBody, BadBodiesAndShapesAreRefusedAtLoadWithAClearMessage) {
    struct Case {
        const char* components;
        const char* message;
    } cases[] = {
        {R"({"class": "RigidBody", "mass": 0})", "mass must be a positive number"},
        {R"({"class": "RigidBody", "mass": -5})", "mass must be a positive number"},
        {R"({"class": "Collider", "size": [1, 0, 1]})", "every extent must be greater than 0"},
        {R"({"class": "Collider", "shape": "sphere", "radius": -1})", "radius"},
        {R"({"class": "Collider", "shape": "cone"})", "unknown shape \"cone\""},
        {R"({"class": "Collider", "shape": "mesh"})", "needs a mesh asset"},
        {R"({"class": "Collider", "shape": "mesh", "mesh": "no_such_mesh"})", "cannot read"},
        {R"({"class": "Collider", "shape": "mesh", "mesh": "../secret"})", "must not contain a path"},
        {R"({"class": "WheelCollider", "radius": 0})", "radius"},
    };
    for (const Case& c : cases) {
        GameHarness h;
        // Each fragment becomes the only component of an object called Thing, so the error can be
        // checked for both the cause and the object's path.
        std::string err = h.loadJson(std::string(R"({"objects": [{"name": "Thing", "components": [)") +
                                     c.components + "]}]}");
        EXPECT_NE(err.find(c.message), std::string::npos) << c.components << " gave: " << err;
        EXPECT_NE(err.find("/Thing"), std::string::npos) << err;
        // A failed load must leave no objects behind, not even the one whose component was
        // refused.
        EXPECT_EQ(h.scene().objectCount(), 0u);
    }
}

TEST(MeshAsset, ParsesFacesAndRefusesBrokenOrDegenerateMeshes) {
    // A four-cornered face counts as two triangles. A negative index counts back from the latest
    // vertex, so -1 in the second text means vertex 3.
    struct Case {
        const char* text;
        const char* error;  // "" = fine
        size_t triangles;
    } cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nf 1 2 3 4\n", "", 2},
        {"v 0 0 0\nv 1 0 0\nv 0 0 1\nf 1/1/1 2/2/2 -1\n", "", 1},
        {"# nothing\n", "no triangles", 0},
        {"v 0 0 0\nv 1 0 0\nv 2 0 0\nf 1 2 3\n", "zero area", 0},
        {"v 0 0 0\nv 1 0 0\nf 1 2 7\n", "out of range", 0},
        {"v 0 nan 0\n", "not a finite number", 0},
        {"v 0 0\n", "needs x y z", 0},
    };
    for (const Case& c : cases) {
        rw::MeshData m;
        std::string err = rw::parseObjMesh(c.text, m);
        // For a text that must fail only the message is compared; its triangle count in the table
        // is not checked.
        if (*c.error) {
            EXPECT_NE(err.find(c.error), std::string::npos) << c.text << " gave: " << err;
        } else {
            EXPECT_EQ(err, "") << c.text;
            EXPECT_EQ(m.triangleCount(), c.triangles) << c.text;
        }
    }
}

TEST(MeshAsset, StaticMeshPieceCarriesABodyAndADegenerateOneIsRefused) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("rw_mesh_test_" + std::to_string(::getpid()));
    fs::create_directories(dir / "meshes");
    fs::create_directories(dir / "scenes");
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // harness reads it. The corner order 1 4 3 2 makes the face normal point up, towards the box.
    std::ofstream(dir / "meshes" / "pad.obj") << "v -5 0 -5\nv 5 0 -5\nv 5 0 5\nv -5 0 5\nf 1 4 3 2\n";
    // Three different points on one line: the mesh has extent, but its triangle has no area.
    std::ofstream(dir / "meshes" / "flat.obj") << "v 0 0 0\nv 1 1 1\nv 2 2 2\nf 1 2 3\n";
    HarnessOptions o;
    o.assetsDir = dir.string();
    {
        // The inner block ends the harness before the directory holding its assets is removed.
        GameHarness h(o);
        ASSERT_EQ(h.loadJson(R"({"objects": [
          {"name": "Pad", "components": [{"class": "Collider", "shape": "mesh", "mesh": "pad"}]},
          {"name": "Box", "position": [0, 3, 0],
           "components": [{"class": "RigidBody"}, {"class": "Collider", "size": [1, 1, 1]}]}]})"),
                  "");
        h.step(150, kStep);
        EXPECT_NEAR(h.path("/Box")->transform().position().y, 0.5f, 0.06f);
        std::string err = h.loadJson(
            R"({"objects": [{"name": "Bad", "components": [{"class": "Collider", "shape": "mesh", "mesh": "flat"}]}]})");
        EXPECT_NE(err.find("mesh \"flat\": every triangle has zero area"), std::string::npos) << err;
    }
    fs::remove_all(dir);
}

TEST(RigidBody, SameRunTwiceGivesTheSameTrajectoryBitForBit) {
    auto run = [] {
        GameHarness h;
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void and
        // this lambda returns the trace.
        EXPECT_EQ(h.loadJson(fixtureText("physics_car_track.json")), "");
        auto* rb = h.at<RigidBody>("/Car");
        std::vector<float> trace;
        h.step(1, kStep);
        for (int i = 0; i < 400; ++i) {
            auto* car = h.path("/Car")->componentOfKind("VehicleController");
            EXPECT_NE(car, nullptr);
            // Throttle, a weave and a brake, through the ramp.
            static_cast<rw::VehicleController*>(car)->setInput(i < 300 ? 1.0f : 0.0f, std::sin(i * 0.05f) * 0.3f,
                                                               i >= 300 ? 0.5f : 0.0f, i > 100 && i < 150);
            h.step(1, 1.0 / 60.0);
            rw::Transform& t = h.path("/Car")->transform();
            // Each frame appends 13 floats: position, velocity and angular velocity, then the four
            // of the rotation. The index in the last check depends on this order.
            for (Vec3 v : {t.position(), rb->velocity(), rb->angularVelocity()}) trace.insert(trace.end(), {v.x, v.y, v.z});
            rw::Quat q = t.rotation();
            trace.insert(trace.end(), {q.x, q.y, q.z, q.w});
        }
        return trace;
    };
    std::vector<float> a = run(), b = run();
    // Must stop the test on a mismatch, since the comparison below reads a.size() floats from both
    // traces.
    ASSERT_EQ(a.size(), b.size());
    // Comparing bytes is stricter than comparing floats: even 0.0 against -0.0 would count as a
    // difference.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // The last frame starts at size - 13, so size - 11 is its third float, the car's final z
    // position.
    EXPECT_GT(a[a.size() - 11], 50.0f) << "the car went somewhere";
}
