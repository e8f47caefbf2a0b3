// Switching the autopilot on a running car and off again: while on, it
// holds the car (the window's controls leave a piloted car alone) and
// drives; off, the car is the player's again with its pedals let go.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "autopilot/autopilot.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_controller.h"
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

}  // namespace
