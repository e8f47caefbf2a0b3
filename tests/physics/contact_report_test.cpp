// Solid contacts as a body sees them after each step: a drop onto the
// ground is one fresh touch whose impulse matches the momentum it stopped,
// resting on it is no longer fresh, sliding along a wall reports the slide,
// a body in the air touches nothing, and a trigger is no contact.

#include <cmath>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene_object.h"
#include "tests/physics/physics_test_support.h"

using rw::BodyContact;
using rw::RigidBody;
using rw::Vec3;

namespace {

constexpr float kStep = 1.0f / 60;

// Ground (top at y = 0), a wall along x at z = 3 (inner face at 2.5), a
// trigger volume and a 10 kg box at `y`.
std::string ground(float y) {
    return R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0],
       "components": [{"class": "Collider", "shape": "box", "size": [80, 1, 80]}]},
      {"name": "Wall", "position": [0, 1, 3],
       "components": [{"class": "Collider", "shape": "box", "size": [80, 2, 1]}]},
      {"name": "Zone", "position": [-20, 1, 0],
       "components": [{"class": "Collider", "shape": "box", "size": [4, 4, 4], "trigger": true}]},
      {"name": "Box", "position": [0, )" + std::to_string(y) + R"(, 0],
       "components": [{"class": "RigidBody", "mass": 10}, {"class": "Collider", "shape": "box", "size": [1, 1, 1]}]}
    ]})";
}

const BodyContact* with(const RigidBody& rb, const std::string& name) {
    for (const BodyContact& c : rb.contacts())
        if (c.other && c.other->name() == name) return &c;
    return nullptr;
}

}  // namespace

TEST(ContactReport, ADropIsOneFreshTouchWithTheMomentumItStoppedThenARest) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(ground(5.5f)), "");
    auto* rb = h.at<RigidBody>("/Box");
    float impactSpeed = 0;
    const BodyContact* hit = nullptr;
    int steps = 0;
    while (!hit && steps++ < 120) {
        impactSpeed = -rb->velocity().y;
        EXPECT_TRUE(rb->contacts().empty()) << "in the air, step " << steps;
        h.step(1, kStep);
        hit = with(*rb, "Ground");
    }
    ASSERT_NE(hit, nullptr) << "the box lands";
    EXPECT_TRUE(hit->fresh);
    EXPECT_GT(impactSpeed, 9);  // about 10 m/s after 5 m
    // The solver stops the fall in a step or two: most of the momentum is
    // the first step's impulse.
    EXPECT_GT(hit->impulse, 0.6f * 10 * impactSpeed);
    EXPECT_LT(hit->impulse, 1.5f * 10 * impactSpeed);
    EXPECT_GT(hit->normal.y, 0.99f) << "from the ground up towards the box";
    EXPECT_NEAR(hit->point.y, 0, 0.05f);
    EXPECT_EQ(rb->contactStep(), h.engine().physics().stepCount());
    h.step(30, kStep);
    const BodyContact* rest = with(*rb, "Ground");
    ASSERT_NE(rest, nullptr);
    EXPECT_FALSE(rest->fresh);
    EXPECT_NEAR(rest->impulse, 10 * 9.81f * rw::GameClock::kPhysicsStep, 0.05f) << "resting: its weight for a step";
    EXPECT_LT(rest->slideSpeed, 0.05f);
}

TEST(ContactReport, SlidingAlongAWallReportsTheSlideAndATriggerIsNoContact) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(ground(0.5f)), "");
    auto* rb = h.at<RigidBody>("/Box");
    h.step(10, kStep);
    // Into the wall at an angle: along it at 12 m/s, into it at 3.
    rb->setVelocity({12, 0, 3});
    const BodyContact* wall = nullptr;
    for (int i = 0; i < 60 && !wall; ++i) {
        h.step(1, kStep);
        wall = with(*rb, "Wall");
    }
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(wall->fresh);
    EXPECT_LT(wall->normal.z, -0.99f) << "from the wall back towards the box";
    EXPECT_GT(wall->impulse, 10.0f);  // stopped about 3 m/s of 10 kg
    EXPECT_GT(wall->slideSpeed, 6) << "still moving along the wall";
    // Pushed against the wall, it keeps touching it and sliding.
    rb->addForce({0, 0, 200});
    h.step(1, kStep);
    wall = with(*rb, "Wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_FALSE(wall->fresh);
    EXPECT_GT(wall->slideSpeed, 3);

    h.path("/Box")->transform().setPosition({-20, 0.5f, 0});  // inside the trigger, on the ground
    rb->setVelocity({});
    h.step(3, kStep);
    EXPECT_EQ(with(*rb, "Zone"), nullptr);
    EXPECT_NE(with(*rb, "Ground"), nullptr);
    EXPECT_EQ(with(*rb, "Wall"), nullptr) << "left behind";
}
