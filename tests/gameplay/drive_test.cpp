// Driving the levels headless with the real physics: every car model at
// full throttle, hands off the wheel, gets over the ramps and the jump of
// level 0 into its end point; and a simple autopilot that follows each
// road of levels 1 to 14 reaches that level's end point.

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
    float lowest = 1e9f;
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
        r.lowest = std::min(r.lowest, p.y);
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
        EXPECT_GT(r.lowest, -1.0f);  // never fell off the road
    }
}

// Follows the centre line of a level's road pieces, in the order they are
// laid, slowing down before sharp corners.
class Autopilot {
public:
    explicit Autopilot(rw::SceneObject& level) {
        for (rw::SceneObject* piece : level.children()) {
            if (piece->name().rfind("Road", 0) != 0) continue;
            auto* box = piece->component<rw::Collider>();
            rw::Transform& t = piece->transform();
            rw::Vec3 top = t.position() + t.up() * (box->size.y / 2);
            rw::Vec3 half = t.forward() * (box->size.z / 2);
            if (path_.empty()) path_.push_back(top - half);
            path_.push_back(top + half);
        }
    }
    bool ready() const { return path_.size() >= 2; }

    void steer(StuntCarController& car) {
        rw::Transform& t = car.object().transform();
        rw::Vec3 p = t.position();
        // On to the next stretch once the car is level with the end of this one.
        while (next_ + 1 < path_.size() && (flatDist(p, path_[next_]) < 12 || passed(p, next_))) ++next_;
        rw::Vec3 target = path_[next_];
        rw::Vec3 to = target - p;
        to.y = 0;
        rw::Vec3 fwd = t.forward();
        fwd.y = 0;
        float side = rw::dot(t.right(), to.normalized());
        float ahead = rw::dot(fwd.normalized(), to.normalized());
        float steer = std::clamp(side * 2.5f, -1.0f, 1.0f);
        if (ahead < 0) steer = side < 0 ? -1.0f : 1.0f;
        // A sharp turn within reach: slow to cornering speed.
        bool corner = false;
        for (size_t i = next_; i < path_.size() && flatDist(p, path_[i]) < 150; ++i)
            corner = corner || turnAhead(i) > 35;
        float limit = corner ? 45.0f : 1e9f;
        float throttle = car.speed() > limit ? 0.0f : 1.0f;
        float brake = car.speed() > limit + 10 ? 1.0f : 0.0f;
        car.setInput(throttle, steer, brake, false);
    }

private:
    static float flatDist(rw::Vec3 a, rw::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
    bool passed(rw::Vec3 p, size_t i) const {
        if (i == 0) return false;
        rw::Vec3 a = path_[i - 1], ab = path_[i] - a, ap = p - a;
        ab.y = ap.y = 0;
        float l2 = rw::dot(ab, ab);
        return l2 > 0 && rw::dot(ap, ab) / l2 >= 1;
    }
    // Degrees the road turns at point i.
    float turnAhead(size_t i) const {
        if (i == 0 || i + 1 >= path_.size()) return 0;
        rw::Vec3 a = path_[i] - path_[i - 1], b = path_[i + 1] - path_[i];
        a.y = b.y = 0;
        if (a.length() < 1e-3f || b.length() < 1e-3f) return 0;
        float c = std::clamp(rw::dot(a.normalized(), b.normalized()), -1.0f, 1.0f);
        return std::acos(c) * 57.29578f;
    }
    std::vector<rw::Vec3> path_;
    size_t next_ = 0;
};

TEST(Drive, EveryLevelsRoadLeadsFromTheStartToItsEndPoint) {
    for (int level = 1; level < 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        DrivingScene s;
        s.start({{"level_number", level}});
        Autopilot pilot(s.object("/Level" + std::to_string(level)));
        ASSERT_TRUE(pilot.ready());
        DriveResult r = drive(s, 0, 240, [&](StuntCarController& c) { pilot.steer(c); });
        EXPECT_TRUE(r.reached);
    }
}

}  // namespace
