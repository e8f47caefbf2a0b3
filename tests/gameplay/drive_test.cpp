// Driving level 0 headless with the real physics: every car model at full
// throttle, hands off the wheel, gets over its jumps into its end point.
// (Every level driven along its racing line: tests/e2e/level_set_test.cpp.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/physics/collider.h"
#include "engine/transform.h"
#include "tests/gameplay/gameplay_test_support.h"
#include "vehicle/stunt_car_controller.h"

namespace {

constexpr double kFrame = 0.02;  // one physics step per frame

// The finish zone freezes the car as soon as its body touches the zone, so
// the car's centre stops up to half a car length short of the volume.
constexpr float kCarReach = 3;

// Within `kCarReach` of the end point's trigger volume, as authored on it.
bool inEndArea(rw::SceneObject& end, rw::Vec3 p) {
    auto* box = end.component<rw::Collider>();
    if (!box) return false;
    rw::Vec3 local = end.transform().directionToLocal(p - end.transform().position()) - box->center;
    return std::abs(local.x) <= box->size.x / 2 + kCarReach && std::abs(local.y) <= box->size.y / 2 + kCarReach &&
           std::abs(local.z) <= box->size.z / 2 + kCarReach;
}

struct DriveResult {
    bool reached = false;
    double seconds = 0;
};

// Confirms the stored car, starts the mission and drives with `pilot`
// until the car is in the end area or `limit` seconds of game time pass.
template <class Pilot>
DriveResult drive(DrivingScene& s, int model, double limit, Pilot pilot) {
    s.press(std::string(kGarage) + "/SelectButton");
    s.press("/Canvas/MissionDialog/StartButton");
    rw::SceneObject& carObj = s.object("/Car" + std::to_string(model));
    auto* car = carObj.component<StuntCarController>();
    rw::SceneObject& end = s.object("/Endpoint");
    DriveResult r;
    for (double t = 0; t < limit; t += kFrame) {
        pilot(*car);
        s.h().step(1, kFrame);
        rw::Vec3 p = carObj.transform().position();
        if (inEndArea(end, p)) {
            r.reached = true;
            r.seconds = t;
            break;
        }
    }
    return r;
}

TEST(Drive, EveryCarAtFullThrottleReachesTheEndOfLevelZero) {
    for (int model = 0; model < 10; ++model) {
        SCOPED_TRACE("car " + std::to_string(model));
        DrivingScene s;
        s.start({{"MNum", model}, {"car" + std::to_string(model), 1}});
        DriveResult r = drive(s, model, 40, [](StuntCarController& c) { c.setInput(1, 0, 0, false); });
        EXPECT_TRUE(r.reached);
        EXPECT_FALSE(s.shown("/Canvas/FailText"));  // never fell off the road or hit the spikes
    }
}

}  // namespace
