// The static track as the physics world keeps it: pieces of one chunk and
// material merged into one compound, each still answering for itself (rays
// and sensors name the piece), a piece that game code moves or switches off
// taken out, the rest left as they were.

#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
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
