// A segment swept through the world meets what lies between where it was
// and where it is, whatever the shape, and not what it stops short of.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene_object.h"
#include "tests/physics/physics_test_support.h"

using rw::Vec3;

TEST(SegmentSweep, MeetsEachShapeBetweenTwoLooksAndNothingItStopsShortOf) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("rw_sweep_test_" + std::to_string(::getpid()));
    fs::create_directories(dir / "meshes");
    // A thin upright sheet, 0.4 m wide and 2 m tall, facing along z.
    std::ofstream(dir / "meshes" / "sheet.obj") << "v -0.2 -1 0\nv 0.2 -1 0\nv 0.2 1 0\nv -0.2 1 0\nf 1 2 3 4\n";
    HarnessOptions o;
    o.assetsDir = dir.string();
    {
        GameHarness h(o);
        // Each thing's middle at (x, 1, 10); the far pair in a chunk no
        // body is near, so only its first piece is built before a look.
        ASSERT_EQ(h.loadJson(R"({"objects": [{"name": "Level", "children": [
          {"name": "Post", "position": [0, 1, 10], "components": [{"class": "Collider", "size": [0.3, 2, 0.3]}]},
          {"name": "Ball", "position": [10, 1, 10], "components": [{"class": "Collider", "shape": "sphere", "radius": 0.3}]},
          {"name": "Ramp", "position": [20, 1, 10], "components": [{"class": "Collider", "shape": "ramp", "size": [2, 2, 2]}]},
          {"name": "Pole", "position": [30, 1, 10],
           "components": [{"class": "Collider", "shape": "capsule", "radius": 0.2, "height": 2}]},
          {"name": "Sheet", "position": [50, 1, 10], "components": [{"class": "Collider", "shape": "mesh", "mesh": "sheet"}]},
          {"name": "FarFloor", "position": [3000, -0.5, 0], "components": [{"class": "Collider", "size": [4, 1, 4]}]},
          {"name": "FarPost", "position": [3000, 1, 10], "components": [{"class": "Collider", "size": [0.3, 2, 0.3]}]}]},
          {"name": "Cart", "position": [40, 1, 10],
           "components": [{"class": "RigidBody", "kinematic": true}, {"class": "Collider", "size": [0.3, 2, 0.3]}]}]})"),
                  "");
        h.step(1, 0.02);  // one physics step: the world is built
        ASSERT_GT(h.engine().physics().pendingChunkCount(), 0u);
        // The segment from x + from to x + to at y = 1 moves along z.
        struct Case {
            float x, zFrom, zTo;
            const char* met;  // the path met, or "" for nothing
            float from = -2, to = 2;
            bool ignoreCart = false;
        };
        const Case cases[] = {
            {0, 5, 15, "/Level/Post"},
            {0, 5, 9.8f, ""},              // stops short of its face at 9.85
            {0, 5, 9.9f, "/Level/Post"},   // just past it
            {0, 10, 10, "/Level/Post"},    // not moving: a ray
            {0, 5, 15, "", 0.2f, 2},       // beside it: its side at 0.15
            {0, 5, 15, "/Level/Post", 0.1f, 2},
            {0, 15, 5, "/Level/Post"},     // either way along
            {10, 5, 15, "/Level/Ball"},
            {20, 5, 15, "/Level/Ramp"},
            {30, 5, 15, "/Level/Pole"},
            {50, 5, 15, "/Level/Sheet"},
            {40, 5, 15, "/Cart"},
            {40, 5, 15, "", -2, 2, true},  // the body asked to be left out
            {3000, 5, 15, "/Level/FarPost"},
        };
        const rw::RigidBody* cart = h.at<rw::RigidBody>("/Cart");
        for (const Case& k : cases) {
            rw::RayHit hit;
            const bool met = h.engine().physics().sweepSegment(
                {k.x + k.from, 1, k.zFrom}, {k.x + k.to, 1, k.zFrom}, {k.x + k.from, 1, k.zTo}, {k.x + k.to, 1, k.zTo},
                k.ignoreCart ? cart : nullptr, &hit);
            const std::string what = std::to_string(k.x) + " from z " + std::to_string(k.zFrom) + " to " +
                                     std::to_string(k.zTo) + ", x + " + std::to_string(k.from);
            EXPECT_EQ(met, *k.met != 0) << what;
            EXPECT_EQ(met && hit.object ? hit.object->path() : std::string(), k.met) << what;
            // Where the swept surface passes through the thing's middle, that
            // is its point.
            if (met && k.from < 0 && std::min(k.zFrom, k.zTo) <= 10 && std::max(k.zFrom, k.zTo) >= 10) {
                EXPECT_LT((hit.point - Vec3{k.x, 1, 10}).length(), 1e-3f) << what;
            }
        }
        // Several at one look: each answers for itself.
        const rw::PhysicsWorld::SweptSegment both[3] = {{{8, 1, 5}, {12, 1, 5}, {8, 1, 15}, {12, 1, 15}},
                                                         {{60, 1, 5}, {64, 1, 5}, {60, 1, 15}, {64, 1, 15}},
                                                         {{-2, 1, 5}, {2, 1, 5}, {-2, 1, 15}, {2, 1, 15}}};
        bool met[3];
        rw::RayHit hits[3];
        h.engine().physics().sweepSegments(both, 3, nullptr, met, hits);
        EXPECT_TRUE(met[0] && hits[0].object == h.path("/Level/Ball"));
        EXPECT_FALSE(met[1]);
        EXPECT_TRUE(met[2] && hits[2].object == h.path("/Level/Post"));
    }
    fs::remove_all(dir);
}
