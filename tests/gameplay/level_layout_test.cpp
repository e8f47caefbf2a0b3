// The level layout: for every stored level, which root is active, where the
// end point goes and whether the boundary moves; nothing at all for a level
// outside 0..14; and short or missing lists in the scene.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/scene.h"
#include "engine/math.h"
#include "engine/transform.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace {

// The forward direction stands in for the whole rotation, so a roll about that axis would go
// unnoticed by the comparisons below.
struct Pose {
    rw::Vec3 position;
    rw::Vec3 forward;
};

Pose poseOf(rw::SceneObject& o) { return {o.transform().position(), o.transform().forward()}; }

// Runs the table's yaw through the engine's own rotation, so turns are compared as directions and
// 270 matches an angle held as -90.
rw::Vec3 yawForward(float yaw) { return rw::Quat::euler({0, yaw, 0}) * rw::Vec3::forward(); }

void expectNear(rw::Vec3 got, rw::Vec3 want, float tol, const char* what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// An empty boundary means that the level leaves the boundary where the scene has it. For level 0
// the yaw, like the end position, is not looked at.
struct LevelCase {
    int level;
    rw::Vec3 end;  // unused for level 0, which ends on its marker
    float yaw;
    std::optional<rw::Vec3> boundary;
};

// One row for each of the levels 0 to 14. Rows 5 and 9 share one end pose, which a later test
// checks directly, and rows 12 and 14 alone move the boundary.
const LevelCase kTable[] = {
    {0, {}, 0, {}},
    {1, {1165, -31, 28.6f}, 180, {}},
    {2, {925, -5.5f, 33}, 180, {}},
    {3, {3209, 60, 120}, 180, {}},
    {4, {3024.2f, -2.3f, 283.8f}, 180, {}},
    {5, {2283, -2.3f, -631}, 270, {}},
    {6, {2551, 152, -19}, 180, {}},
    {7, {2861, -25, -5}, 180, {}},
    {8, {2865, -50, 34.7f}, 180, {}},
    {9, {2283, -2.3f, -631}, 270, {}},
    {10, {2944, -213, 202.5f}, 180, {}},
    {11, {2641, 101, -86}, 180, {}},
    {12, {2304, -380, 103}, 180, rw::Vec3{0, -400, 0}},
    {13, {2407, -28, -653.3f}, 270, {}},
    {14, {4782, -339, 181}, 180, rw::Vec3{0, -350, 0}},
};

// The scene as authored, before the controller's first frame.
struct Authored {
    Pose end, boundary, marker;
};

// No frame is stepped between the load and the reads, which is what makes these the untouched
// poses. They are returned by value, so they outlive the harness that is destroyed here.
Authored authored() {
    GameHarness h;
    h.load("GamePlay");
    return {poseOf(*h.path("/Endpoint")), poseOf(*h.path("/Boundary")), poseOf(*h.path("/Endposes/EndPose0"))};
}

TEST(LevelLayout, EveryLevelActivatesItsRootAndMovesTheEndPoint) {
    const Authored a = authored();
    for (const LevelCase& c : kTable) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        DrivingScene s;
        s.start({{"level_number", c.level}});
        EXPECT_EQ(s.activeLevels(), std::vector<int>{c.level});
        Pose end = poseOf(s.object("/Endpoint"));
        if (c.level == 0) {
            expectNear(end.position, a.marker.position, 1e-4f, "end point on the marker");
            expectNear(end.forward, a.marker.forward, 1e-5f, "end point turned like the marker");
        } else {
            EXPECT_EQ(end.position, c.end);  // exact: each is the nearest float to the table's value
            expectNear(end.forward, yawForward(c.yaw), 1e-5f, "end point yaw");
            EXPECT_NEAR(end.forward.y, 0, 1e-6f);
        }
        Pose boundary = poseOf(s.object("/Boundary"));
        // value_or picks the expectation: level 12 must have the boundary at (0, -400, 0), while
        // level 3, with no entry, must still have it at the authored position.
        expectNear(boundary.position, c.boundary.value_or(a.boundary.position), 1e-4f, "boundary");
        expectNear(boundary.forward, a.boundary.forward, 1e-6f, "boundary rotation untouched");
    }
}

TEST(LevelLayout, LevelsFiveAndNineEndInTheSamePlace) {
    DrivingScene five, nine;
    five.start({{"level_number", 5}});
    nine.start({{"level_number", 9}});
    Pose a = poseOf(five.object("/Endpoint")), b = poseOf(nine.object("/Endpoint"));
    EXPECT_EQ(a.position, b.position);
    expectNear(a.forward, b.forward, 0, "same turn");
}

TEST(LevelLayout, ALevelOutsideTheTableLeavesTheSceneAsAuthored) {
    const Authored a = authored();
    // 15 and -1 sit just outside the table; INT_MIN and INT_MAX could expose arithmetic on the
    // level done ahead of its range check.
    for (int stored : {15, 16, -1, -15, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(stored);
        DrivingScene s;
        s.start({{"level_number", stored}});
        EXPECT_TRUE(s.activeLevels().empty());
        Pose end = poseOf(s.object("/Endpoint")), boundary = poseOf(s.object("/Boundary"));
        EXPECT_EQ(end.position, a.end.position);
        EXPECT_EQ(end.forward, a.end.forward);
        EXPECT_EQ(boundary.position, a.boundary.position);
        // The rest of the start-up still runs.
        EXPECT_EQ(s.activeCars(), std::vector<int>{0});
        EXPECT_TRUE(s.shown("/Canvas/MissionDialog"));
    }
}

// A file that cannot be opened gives an empty string here without any error, so the caller's check
// on the load has to catch it.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(RW_TEST_FIXTURES) + "/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A controller whose lists are shorter than the game's: three level roots,
// two car models, no end pose markers.
TEST(LevelLayout, ShortListsInTheSceneAreNeverReadPastTheirEnd) {
    struct Case {
        int level, car;
        std::vector<int> levelsActive;
        std::vector<int> carsActive;
    };
    const Case cases[] = {
        {0, 0, {0}, {0}},     // no end pose marker: the end point stays
        {2, 1, {2}, {1}},
        {3, 2, {}, {}},       // past both lists
        {14, 9, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", car " + std::to_string(c.car));
        GameHarness h;
        h.engine().prefs().setInt("level_number", c.level);
        h.engine().prefs().setInt("MNum", c.car);
        ASSERT_EQ(h.loadJson(fixture("gameplay_short_lists.json")), "");
        rw::Vec3 endBefore = h.path("/End")->transform().position();
        h.step(1);
        std::vector<int> levels, cars;
        for (int n = 0; n < 3; ++n)
            if (h.path("/L" + std::to_string(n))->activeSelf()) levels.push_back(n);
        for (int k = 0; k < 2; ++k)
            if (h.path("/C" + std::to_string(k))->activeSelf()) cars.push_back(k);
        EXPECT_EQ(levels, c.levelsActive);
        EXPECT_EQ(cars, c.carsActive);
        // Checked for level 0 alone, as its end point depends on the marker that this scene lacks;
        // level 2 has fixed coordinates and may move it.
        if (c.level == 0) {
            EXPECT_EQ(h.path("/End")->transform().position(), endBefore);
        }
        // Browsing past the short list and confirming stay in range too.
        PlayGame* g = h.scene().latest<PlayGame>();
        ASSERT_NE(g, nullptr);
        // Twelve steps exceed the ten models, so each direction wraps at least once. The index
        // still runs over 0..9 although the scene has two cars, so eight of the ten values point
        // past the list.
        for (int i = 0; i < 12; ++i) {
            g->nextModel();
            h.step(1);
            EXPECT_GE(g->modelShown(), 0);
            EXPECT_LE(g->modelShown(), 9);
        }
        for (int i = 0; i < 12; ++i) {
            g->previousModel();
            h.step(1);
        }
        // Twelve steps forward and twelve back cancel out, so for cars 2 and 9 these calls run
        // with an index past the two-car list. Nothing is asserted; getting through them is the
        // check.
        g->buyModel();
        g->pullCameraIn();
        g->confirmModel();
        h.step(1);
    }
}

}  // namespace
