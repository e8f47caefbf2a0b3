// The run figures on a small course (tests/fixtures/autopilot_course.json):
// a straight road with a kicker whose lip is 3 m up at z 80, a reset point
// at z 120, a deck half a metre up that the car drops off at z 147 (a hop
// of well under half a second), a fail zone across the road at z 180,
// driven by the autopilot along a racing line of 90 km/h points.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "autopilot/autopilot.h"
#include "autopilot/run_tracker.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "objectives/car_reset.h"
#include "tests/support/game_harness.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::string courseText() {
    std::ifstream in(std::string(RW_TEST_FIXTURES) + "/autopilot_course.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class Course {
public:
    Course() {
        EXPECT_EQ(h.loadJson(courseText(), "autopilot_course.json"), "");
        h.step(1, kFrame);
    }
    GameHarness h;
    RunTracker& run() { return *RunTracker::current(h.engine()); }
    float carZ() { return h.path("/Car")->transform().position().z; }
    bool stepUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < int(seconds / kFrame); ++i) {
            h.step(1, kFrame);
            if (done()) return true;
        }
        return false;
    }
};

TEST(RunTracker, AFlightOffTheKickerIsOneJumpAHopIsAirTimeOnlyAndTheDistanceIsTheRoadDriven) {
    Course c;
    ASSERT_TRUE(c.stepUntil([&] { return c.carZ() > 165; }, 20));
    RunTracker& r = c.run();
    ASSERT_EQ(r.jumps().size(), 1u);
    const RunTracker::Jump& j = r.jumps()[0];
    // At about 90 km/h off a 3 m lip: over a second in the air, some 30 m.
    EXPECT_GT(j.air, 0.9f);
    EXPECT_LT(j.air, 1.6f);
    EXPECT_GT(j.distance, 20.0f);
    EXPECT_LT(j.distance, 45.0f);
    EXPECT_GT(j.height, 0.2f);
    EXPECT_LT(j.height, 2.0f);
    // The hop off the deck is in the air time, but too short for a jump.
    EXPECT_GT(r.airtime(), j.air + 0.1f);
    EXPECT_LT(r.airtime(), j.air + RunTracker::kJumpSeconds);
    // Started at z 0; the flight's arc adds little to the straight line.
    EXPECT_NEAR(r.distance(), c.carZ(), 3.0f);
    EXPECT_EQ(r.fails(), 0);
    EXPECT_EQ(r.resets(), 0);
    EXPECT_FALSE(r.finished());
    EXPECT_NEAR(r.time(), c.h.engine().clock().time() - kFrame, 0.05);
}

TEST(RunTracker, AFailCountsOnceAndItsContinueIsOneResetThatAddsNoDistance) {
    Course c;
    RunTracker& r = c.run();
    // Into the fail zone: the car stays in it, touching it for a while.
    ASSERT_TRUE(c.stepUntil([&] { return r.failing(); }, 25));
    c.h.advance(6, kFrame);  // the fail panel opens, the game almost stops
    EXPECT_EQ(r.fails(), 1);
    EXPECT_EQ(r.resets(), 0);
    const float before = r.distance();
    const float zBefore = c.carZ();

    // The continue puts the car back at the reset point, 60 m behind.
    c.h.path("/ResetController")->component<CarReset>()->resetCar();
    c.h.step(3, kFrame);
    EXPECT_LT(c.carZ(), zBefore - 50);
    EXPECT_EQ(r.resets(), 1);
    EXPECT_EQ(r.fails(), 1);
    EXPECT_LT(r.distance() - before, 2.0f);
    // The autopilot drives on from there, into the same zone: a second fail.
    ASSERT_TRUE(c.stepUntil([&] { return r.failing(); }, 25));
    EXPECT_EQ(r.fails(), 2);
    EXPECT_EQ(r.jumps().size(), 1u);  // the kicker lies before the reset point

    // A continue while the car is in the air (falling to its end, say) ends
    // that flight without a jump, and the way back adds no distance.
    rw::SceneObject* car = c.h.path("/Car");
    const float airBefore = r.airtime();
    car->transform().setPosition(car->transform().position() + rw::Vec3{0, 30, 0});
    c.h.advance(1, kFrame);
    ASSERT_GT(r.airtime() - airBefore, 0.9f);  // falling all that second
    const float beforeFall = r.distance();
    c.h.path("/ResetController")->component<CarReset>()->resetCar();
    c.h.advance(1, kFrame);
    EXPECT_EQ(r.resets(), 2);
    EXPECT_EQ(r.jumps().size(), 1u);
    EXPECT_LT(r.distance() - beforeFall, 30.0f);
}

}  // namespace
