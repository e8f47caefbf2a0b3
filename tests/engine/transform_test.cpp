// Space is left-handed, y up, z forward, x right; euler [x, y, z] degrees
// applied z, then x, then y.

#include <gtest/gtest.h>

#include "tests/engine/test_world.h"

namespace {
void expectNear(rw::Vec3 a, rw::Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, EulerConventionTable) {
    struct Case {
        rw::Vec3 euler, dir, expected;
    } cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // clockwise from above: forward turns right
        {{0, 180, 0}, {0, 0, 1}, {0, 0, -1}},
        {{0, 270, 0}, {0, 0, 1}, {-1, 0, 0}},
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},   // x before y: up pitched forward, then turned right
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        expectNear(rw::Quat::euler(c.euler) * c.dir, c.expected);
        // Round trip through the decomposition.
        rw::Vec3 back = rw::Quat::euler(c.euler).toEuler();
        expectNear(rw::Quat::euler(back) * c.dir, c.expected);
    }
    expectNear(rw::Quat::euler({10, 20, 30}).toEuler(), {10, 20, 30}, 1e-3f);
}

TEST(Transform, HierarchyLookAtAndRotateAround) {
    TestWorld w;
    ASSERT_EQ(w.load(R"({"objects": [{"name": "P", "position": [10, 0, 0], "euler": [0, 90, 0],
                                       "children": [{"name": "C", "position": [0, 0, 2]}]}]})"), "");
    rw::Transform& c = w.at("/P/C")->transform();
    expectNear(c.position(), {12, 0, 0});
    c.setPosition({10, 5, 0});
    expectNear(c.localPosition(), {0, 5, 0});
    // Reparenting keeps the world pose.
    w.at("/P/C")->setParent(nullptr);
    expectNear(c.position(), {10, 5, 0});
    expectNear(c.localPosition(), {10, 5, 0});

    rw::Transform& p = w.at("/P")->transform();
    p.setPosition({0, 0, 0});
    p.lookAt({0, 0, -5});
    expectNear(p.forward(), {0, 0, -1});
    p.lookAt({3, 0, 0});
    expectNear(p.forward(), {1, 0, 0});
    // A quarter turn about world up through (0, 0, 5) carries the origin to (-5, 0, 5) and turns it too.
    p.rotateAround({0, 0, 5}, {0, 1, 0}, 90);
    expectNear(p.position(), {-5, 0, 5});
    expectNear(p.forward(), {0, 0, -1});
}
