// The driver's physics commands: drive, place, and the body fields of get.

#include <nlohmann/json.hpp>

#include "engine/driver/driver.h"
#include "engine/physics/rigid_body.h"
#include "tests/physics/physics_test_support.h"
#include "vehicle/stunt_car_controller.h"

using nlohmann::json;

namespace {

// The member order matters: h must be built before driver, whose initialiser takes h.engine().
struct DriverRun {
    GameHarness h;
    rw::Driver driver{h.engine(), 1.0 / 60.0};
    explicit DriverRun(const std::string& scene = fixtureText("physics_car_track.json")) {
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_EQ(h.loadJson(scene), "");
    }
    json cmd(const std::string& line) { return json::parse(driver.handle(line)); }
};

}  // namespace

TEST(DriverPhysics, DriveSetsTheCarsInputAndGetShowsTheBody) {
    DriverRun d;
    json r = d.cmd("drive 1 -0.25 0 1");
    ASSERT_TRUE(r["ok"]) << r.dump();
    EXPECT_EQ(r["car"], "/Car");
    auto* car = d.h.at<StuntCarController>("/Car");
    EXPECT_EQ(car->throttle, 1);
    // -0.25 has an exact binary form, so parsing it and storing it as a float loses nothing and
    // plain equality holds.
    EXPECT_EQ(car->steer, -0.25f);
    EXPECT_TRUE(car->nitro);
    d.cmd("drive 1 0 0");
    d.cmd("step 120");
    json g = d.cmd("get /Car");
    ASSERT_TRUE(g["ok"]) << g.dump();
    EXPECT_EQ(g["kinematic"], false);
    EXPECT_EQ(g["mass"], 1200);
    EXPECT_GT(g["velocity"][2].get<double>(), 5);
    EXPECT_EQ(g["angularVelocity"].size(), 3u);
    EXPECT_GT(g["speed"].get<double>(), 20);
    EXPECT_EQ(d.cmd("get /Car/WheelFL")["grounded"], true);
    EXPECT_FALSE(d.cmd("get /Track").contains("mass"));
    d.cmd("set /Car:RigidBody.kinematic true");
    EXPECT_EQ(d.cmd("get /Car")["kinematic"], true);
}

TEST(DriverPhysics, PlaceTeleportsAndStopsTheBody) {
    DriverRun d;
    d.cmd("drive 1 0 0");
    d.cmd("step 60");
    json r = d.cmd("place /Car 3 0.7 40 90");
    ASSERT_TRUE(r["ok"]) << r.dump();
    // The numbers compare as doubles, so the reply must carry 0.7 itself; a float widened to
    // 0.699999988 would not match.
    EXPECT_EQ(r["worldPosition"], json::array({3, 0.7, 40}));
    // Read without a step in between: the stop belongs to place itself.
    EXPECT_EQ(d.cmd("get /Car")["velocity"], json::array({0, 0, 0}));
    d.cmd("drive 0 0 1");
    d.cmd("step 30");
    json g = d.cmd("get /Car");
    EXPECT_NEAR(g["worldPosition"][2].get<double>(), 40, 0.2);
    EXPECT_NEAR(g["euler"][1].get<double>(), 90, 1);
}

TEST(DriverPhysics, BadArgumentsAreRefusedWithAReason) {
    DriverRun d;
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"drive 2 0 0", "throttle out of range"},
        {"drive 1 0", "usage: drive"},
        {"drive 1 0 0 2", "expected 0 or 1 for nitro"},
        {"drive 1 x 0", "expected a number steer"},
        {"place /Car 0 nan 0 0", "expected a number y"},
        {"place /Nowhere 0 0 0 0", "no object at /Nowhere"},
        {"place /Car 0 0 0", "usage: place"},
    };
    for (const Case& c : cases) {
        json r = d.cmd(c.line);
        EXPECT_FALSE(r["ok"]) << c.line;
        // value() falls back to "" when the reply has no error, so a missing reason fails the
        // check and does not throw. Only a part of the message is matched.
        EXPECT_NE(r.value("error", "").find(c.error), std::string::npos) << c.line << " -> " << r.dump();
    }
    // drive takes no object path, so it has to find a controller in the scene; this scene has
    // none.
    DriverRun empty(R"({"objects": [{"name": "Nothing"}]})");
    EXPECT_EQ(empty.cmd("drive 1 0 0")["error"], "no running vehicle controller");
}
