// Switching the autopilot on a running car and off again: while on, it
// holds the car (the window's controls leave a piloted car alone) and
// drives; off, the car is the player's again with its pedals let go. And a
// car the autopilot finds stuck gets itself free.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "autopilot/autopilot.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "tests/support/game_harness.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(AutopilotSwitch, OnItDrivesTheActiveCarOffItLetsGo) {
    std::ifstream in(std::string(RW_TEST_FIXTURES) + "/autopilot_course.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    GameHarness h;
    ASSERT_EQ(h.loadJson(text.str(), "autopilot_course.json"), "");
    h.step(1, kFrame);
    Autopilot& pilot = *Autopilot::current(h.engine());
    rw::VehicleController& car = *h.engine().physics().firstRunningVehicle();
    pilot.setOn(false);
    h.advance(1, kFrame);
    EXPECT_EQ(car.pilot(), nullptr);
    EXPECT_LT(car.speed(), 1);

    pilot.setOn(true);
    EXPECT_EQ(car.pilot(), &pilot);
    h.advance(3, kFrame);
    EXPECT_GT(car.speed(), 50);
    EXPECT_GT(car.throttle, 0);
    EXPECT_GT(pilot.progress(), 0.05f);

    pilot.setOn(false);
    EXPECT_EQ(car.pilot(), nullptr);
    EXPECT_EQ(car.throttle, 0);
    const float speed = car.speed();
    h.advance(1, kFrame);
    EXPECT_EQ(car.throttle, 0);  // nobody drives it now
    EXPECT_LT(car.speed(), speed);
}

// Nose first against a wall beside the road, square to the racing line:
// full throttle only pushes it into the wall, so it backs off, turns and
// drives on along the line.
TEST(AutopilotSwitch, ACarStuckAgainstAWallBacksOffAndDrivesOn) {
    std::ifstream in(std::string(RW_TEST_FIXTURES) + "/autopilot_course.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    const std::string wall = R"({"name": "Wall", "position": [5, 1, 30], "components": [{"class": "Collider", "shape": "box", "size": [1, 2, 40]}]},)";
    scene.insert(scene.find('\n') + 1, "  " + wall + "\n");
    GameHarness h;
    ASSERT_EQ(h.loadJson(scene, "autopilot_course.json + wall"), "");
    rw::SceneObject& car = *h.path("/Car");
    car.transform().setPose({3.2f, 0.75f, 20}, rw::Quat::euler({0, 90, 0}));  // facing +x, into the wall
    h.step(1, kFrame);
    Autopilot& pilot = *Autopilot::current(h.engine());
    bool backedOff = false;
    for (int i = 0; i < 12 * 60 && car.transform().position().z < 60; ++i) {
        h.step(1, kFrame);
        backedOff = backedOff || h.engine().physics().firstRunningVehicle()->throttle < 0;
    }
    EXPECT_TRUE(backedOff);
    EXPECT_GT(car.transform().position().z, 60);
    EXPECT_LT(std::abs(car.transform().position().x), 3);
    EXPECT_GT(pilot.progress(), 0.18f);
}

}  // namespace
