// The static track as the physics world keeps it: pieces of one chunk and
// material merged into one compound, each still answering for itself (rays
// and sensors name the piece), a piece that game code moves or switches off
// taken out, the rest left as they were.

#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene_object.h"
#include "tests/physics/physics_test_support.h"

using rw::Vec3;

namespace {

constexpr float kStep = 0.02f;

// Three floor tiles in a row under a level root (tops at y = 0, x = 0, 10,
// 20), a slippery tile of another material, a trigger, and a ball resting
// above each of the first three tiles.
const char* kTrack = R"({"objects": [
  {"name": "Level", "children": [
    {"name": "A", "position": [0, -0.5, 0], "components": [{"class": "Collider", "size": [10, 1, 10]}]},
    {"name": "B", "position": [10, -0.5, 0], "components": [{"class": "Collider", "size": [10, 1, 10]}]},
    {"name": "C", "position": [20, -0.5, 0], "components": [{"class": "Collider", "size": [10, 1, 10]}]},
    {"name": "Ice", "position": [30, -0.5, 0], "components": [{"class": "Collider", "size": [10, 1, 10], "friction": 0.05}]},
    {"name": "Zone", "position": [40, 1, 0], "components": [{"class": "Collider", "size": [4, 4, 4], "trigger": true}]}]},
  {"name": "BallA", "position": [0, 0.5, 0], "components": [{"class": "RigidBody"}, {"class": "Collider", "shape": "sphere"}]},
  {"name": "BallB", "position": [10, 0.5, 0], "components": [{"class": "RigidBody"}, {"class": "Collider", "shape": "sphere"}]},
  {"name": "BallC", "position": [20, 0.5, 0], "components": [{"class": "RigidBody"}, {"class": "Collider", "shape": "sphere"}]}
]})";

// What a ray straight down at x hits, as its object's path ("" for nothing).
std::string hitBelow(GameHarness& h, float x, float y = 5) {
    rw::RayHit hit;
    if (!h.engine().physics().raycast({x, y, 0}, {0, -1, 0}, 20, &hit)) return "";
    return hit.object ? hit.object->path() : "?";
}

float height(GameHarness& h, const char* path) { return h.path(path)->transform().position().y; }

}  // namespace

TEST(StaticTrack, PiecesOfOneMaterialShareOneObjectAndStillAnswerForThemselves) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(kTrack), "");
    h.step(1, kStep);
    // Three balls, one compound of A, B and C, one of the ice, the trigger.
    EXPECT_EQ(h.engine().physics().worldObjectCount(), 3u + 2u + 1u);
    EXPECT_EQ(h.engine().physics().colliderCount(), 8u);
    for (auto [x, piece] : {std::pair{2.0f, "/Level/A"}, {12.0f, "/Level/B"}, {22.0f, "/Level/C"}, {32.0f, "/Level/Ice"}})
        EXPECT_EQ(hitBelow(h, x, 0.4f), piece) << "x " << x;
    EXPECT_EQ(hitBelow(h, 40), "") << "a trigger is no ground";
    h.step(50, kStep);
    EXPECT_NEAR(height(h, "/BallB"), 0.5f, 0.05f) << "merged pieces carry as before";
}

TEST(StaticTrack, APieceSwitchedOffLeavesItsBatchAndTheOthersKeepTheirNames) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(kTrack), "");
    h.step(5, kStep);
    // A goes first: the last piece of the batch takes its place inside.
    h.path("/Level/A")->setActive(false);
    h.step(50, kStep);
    EXPECT_LT(height(h, "/BallA"), -2) << "nothing holds it any more";
    EXPECT_NEAR(height(h, "/BallB"), 0.5f, 0.05f);
    EXPECT_NEAR(height(h, "/BallC"), 0.5f, 0.05f);
    EXPECT_EQ(hitBelow(h, 2), "");
    EXPECT_EQ(hitBelow(h, 12, 0.4f), "/Level/B");
    EXPECT_EQ(hitBelow(h, 22, 0.4f), "/Level/C");
    h.path("/Level/A")->setActive(true);
    h.step(1, kStep);
    EXPECT_EQ(hitBelow(h, 2), "/Level/A") << "back in";
    EXPECT_EQ(hitBelow(h, 22, 0.4f), "/Level/C");
}

TEST(StaticTrack, PiecesThatGameCodeMovesAreFollowedOnTheirOwn) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(kTrack), "");
    h.step(5, kStep);
    // B slides away under its ball; then the whole level is lifted by 2.
    h.path("/Level/B")->transform().setPosition({10, -0.5f, 50});
    h.step(50, kStep);
    EXPECT_LT(height(h, "/BallB"), -2);
    EXPECT_NEAR(height(h, "/BallA"), 0.5f, 0.05f);
    EXPECT_EQ(hitBelow(h, 12), "");
    rw::RayHit hit;
    ASSERT_TRUE(h.engine().physics().raycast({12, 5, 50}, {0, -1, 0}, 20, &hit));
    EXPECT_EQ(hit.object, h.path("/Level/B"));
    EXPECT_NEAR(hit.distance, 5, 1e-4f);
    h.path("/Level")->transform().setPosition({0, 2, 0});
    h.step(1, kStep);
    ASSERT_TRUE(h.engine().physics().raycast({22, 5, 0}, {0, -1, 0}, 20, &hit));
    EXPECT_EQ(hit.object, h.path("/Level/C"));
    EXPECT_NEAR(hit.distance, 3, 1e-4f) << "a parent's move moves the merged pieces";
    ASSERT_TRUE(h.engine().physics().raycast({12, 5, 50}, {0, -1, 0}, 20, &hit));
    EXPECT_NEAR(hit.distance, 3, 1e-4f);
}

TEST(StaticTrack, AMovingObstacleSkipsContactsWithTheTrackButStillMeetsZonesAndTheCar) {
    // A kinematic slider moved by game code along the track, through a zone,
    // into a ball at rest: the zone hears it, the ball is pushed.
    GameHarness h;
    ASSERT_EQ(h.loadJson(R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"class": "Collider", "size": [60, 1, 10]}]},
      {"name": "Zone", "position": [5, 1, 0], "components": [{"class": "Collider", "size": [1, 2, 4], "trigger": true}]},
      {"name": "Slider", "position": [0, 0.5, 0],
       "components": [{"class": "RigidBody", "kinematic": true}, {"class": "Collider", "size": [1, 1, 1]}]},
      {"name": "Ball", "position": [10, 0.5, 0], "components": [{"class": "RigidBody"}, {"class": "Collider", "shape": "sphere"}]}
    ]})"),
              "");
    TriggerJournal::lines().clear();
    listen(h, "/Zone");
    rw::Transform& slider = h.path("/Slider")->transform();
    for (int i = 1; i <= 60; ++i) {
        slider.setPosition({0.2f * float(i), 0.5f, 0});
        h.step(1, kStep);
    }
    ASSERT_GE(TriggerJournal::lines().size(), 1u);
    EXPECT_EQ(TriggerJournal::lines()[0], "/Zone enter /Slider");
    EXPECT_GT(h.path("/Ball")->transform().position().x, 10.5f) << "the slider pushes the ball";
    EXPECT_NEAR(slider.position().y, 0.5f, 1e-4f);
}

namespace {

// A 3 km straight of frictionless tiles (20 m each, tops at y = 0) with a
// kerb-like ramp every 400 m, over several chunks, and a ball sliding down
// it at 50 m/s: it hits each ramp and lands again further on.
std::string longTrack() {
    std::string s = R"({"objects": [{"name": "Track", "children": [)";
    for (int i = 0; i < 150; ++i) {
        const std::string z = std::to_string(i * 20);
        s += R"({"name": "T)" + std::to_string(i) + R"(", "position": [0, -0.5, )" + z +
             R"(], "components": [{"class": "Collider", "size": [14, 1, 20], "friction": 0}]},)";
        if (i % 20 == 10)
            s += R"({"name": "R)" + std::to_string(i) + R"(", "position": [0, 0.25, )" + z +
                 R"(], "components": [{"class": "Collider", "shape": "ramp", "size": [8, 0.5, 4]}]},)";
    }
    s.pop_back();
    s += R"(]}, {"name": "Ball", "position": [0, 0.5, 0], "components": [{"class": "RigidBody", "mass": 200},
         {"class": "Collider", "shape": "sphere", "friction": 0}]}]})";
    return s;
}

struct Pose {
    Vec3 at;
    rw::Quat turn;
};

Pose ballAfter(GameHarness& h, int steps) {
    for (int i = 0; i < steps; ++i) h.step(1, kStep);
    const rw::Transform& t = h.path("/Ball")->transform();
    return {t.position(), t.rotation()};
}

}  // namespace

TEST(StaticTrack, FarChunksAreBuiltWhenReachedAndPlayAsIfBuiltAtOnce) {
    GameHarness lazy, eager;
    for (GameHarness* h : {&lazy, &eager}) ASSERT_EQ(h->loadJson(longTrack()), "");
    eager.engine().physics().buildAllStatic();
    for (GameHarness* h : {&lazy, &eager}) {
        h->step(1, kStep);
        h->path("/Ball")->component<rw::RigidBody>()->setVelocity({0, 0, 50});
    }
    const size_t far = lazy.engine().physics().pendingChunkCount();
    EXPECT_GE(far, 6u) << "the chunks ahead wait";
    EXPECT_EQ(eager.engine().physics().pendingChunkCount(), 0u);
    EXPECT_EQ(lazy.engine().physics().worldObjectCount(), eager.engine().physics().worldObjectCount());
    // The ball slides 1.5 km, over ramps, through chunk after chunk.
    for (int leg = 0; leg < 3; ++leg) {
        SCOPED_TRACE("leg " + std::to_string(leg));
        const Pose a = ballAfter(lazy, 500), b = ballAfter(eager, 500);
        EXPECT_EQ(a.at.x, b.at.x);
        EXPECT_EQ(a.at.y, b.at.y);
        EXPECT_EQ(a.at.z, b.at.z);
        EXPECT_EQ(a.turn.x, b.turn.x);
        EXPECT_EQ(a.turn.w, b.turn.w);
        EXPECT_GT(a.at.z, 450.0f * float(leg + 1)) << "it kept sliding";
        EXPECT_GT(a.at.y, 0.0f) << "it is on the track";
    }
    EXPECT_LT(lazy.engine().physics().pendingChunkCount(), far) << "the chunks it reached were built";
    EXPECT_GT(lazy.engine().physics().pendingChunkCount(), 0u) << "the last ones are still far";
}

TEST(StaticTrack, RaysAndBodiesFindFarPiecesBuiltOnDemand) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(longTrack()), "");
    h.step(1, kStep);
    const size_t far = h.engine().physics().pendingChunkCount();
    ASSERT_GT(far, 0u);
    // A ray 2.9 km away names the tile there, and a ball dropped 2.5 km
    // away rests on its tile.
    rw::RayHit hit;
    ASSERT_TRUE(h.engine().physics().raycast({0, 5, 2905}, {0, -1, 0}, 20, &hit));
    EXPECT_EQ(hit.object, h.path("/Track/T145"));
    EXPECT_NEAR(hit.distance, 5, 1e-4f);
    EXPECT_EQ(h.engine().physics().pendingChunkCount(), far - 1);
    // Placed a step's reach past a tile's edge by a teleport of the ball.
    h.path("/Ball")->transform().setPosition({0, 0.6f, 2500});
    h.step(100, kStep);
    EXPECT_NEAR(h.path("/Ball")->transform().position().y, 0.5f, 0.05f) << "it rests on the far tile";
    EXPECT_LT(h.engine().physics().pendingChunkCount(), far - 1);
}

TEST(StaticTrack, FarChunksStayWaitingWhenPiecesLeaveAndWhenTheTrackComesBack) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(longTrack()), "");
    h.step(1, kStep);
    rw::PhysicsWorld& physics = h.engine().physics();
    const size_t far = physics.pendingChunkCount();
    ASSERT_GT(far, 0u);
    // A far piece switched off: its chunk still waits, and, once built,
    // has the others and not it.
    h.path("/Track/T140")->setActive(false);
    h.step(1, kStep);
    EXPECT_EQ(physics.pendingChunkCount(), far);
    rw::RayHit hit;
    EXPECT_FALSE(physics.raycast({0, 5, 2800}, {0, -1, 0}, 20, &hit)) << "T140 is gone";
    ASSERT_TRUE(physics.raycast({0, 5, 2820}, {0, -1, 0}, 20, &hit));
    EXPECT_EQ(hit.object, h.path("/Track/T141"));
    EXPECT_EQ(physics.pendingChunkCount(), far - 1);
    // The whole track off and on again (a level that goes and comes back):
    // its far chunks wait again.
    h.path("/Track")->setActive(false);
    h.step(1, kStep);
    h.path("/Track")->setActive(true);
    h.step(1, kStep);
    EXPECT_EQ(physics.pendingChunkCount(), far);
    ASSERT_TRUE(physics.raycast({0, 5, 2905}, {0, -1, 0}, 20, &hit));
    EXPECT_EQ(hit.object, h.path("/Track/T145"));
}
