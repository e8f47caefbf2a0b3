// The ten cars as the driving scene authors them, each alone on a long flat
// road at full throttle: 0 to 100 km/h falls with the price (car 0, car 5,
// car 9), car 9 needs at most 70 % of car 0's time and is clearly faster at
// the top, and every car reaches the top speed it is built for. The
// vehicle controller's gearbox is the one the tools plan with
// (tests/fixtures/gearbox.json, which tests/car_table_test.py holds the
// tools' copy to).

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/physics/vehicle_controller.h"
#include "tests/support/game_harness.h"
#include "vehicle/stunt_car_controller.h"

namespace {

using nlohmann::json;

constexpr double kStep = 0.02;  // one physics step per frame

json gameplayScene() {
    std::ifstream f(std::string(RW_ASSETS_DIR) + "/scenes/GamePlay.json");
    return json::parse(f);
}

// Car `k` of the driving scene, with only what moves it, on a flat road of
// `length` metres along +z.
std::string flatRoadScene(const json& scene, int k, double length) {
    const std::string name = "Car" + std::to_string(k);
    json car;
    for (const json& o : scene["objects"])
        if (o.value("name", "") == name) car = o;
    if (car.is_null()) return {};
    const std::set<std::string> keep = {"RigidBody", "Collider", "StuntCarController", "HandleTyre"};
    json comps = json::array();
    for (const json& c : car["components"])
        if (keep.count(c.value("class", ""))) comps.push_back(c);
    car["components"] = comps;
    car["active"] = true;
    car["position"] = {0, 0.75, 0};
    car["euler"] = {0, 0, 0};
    json out = {{"objects", json::array({
        {{"name", "Road"}, {"position", {0, -0.5, length / 2 - 20}},
         {"components", json::array({{{"class", "Collider"}, {"shape", "box"}, {"size", {40, 1, length}}}})}},
        {{"name", "DriveCam"}, {"components", json::array({{{"class", "ChaseCamera"}}})}},
        car})}};
    return out.dump();
}

constexpr double kRoad = 4000;  // metres

struct FlatRun {
    double zeroTo100 = -1;  // seconds
    double top = 0;         // km/h, the highest speed reached on the road
    double built = 0;       // km/h, the top speed the car is built for
};

FlatRun fullThrottle(const json& scene, int k) {
    GameHarness h;
    const std::string text = flatRoadScene(scene, k, kRoad);
    FlatRun r;
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(h.loadJson(text), "");
    rw::SceneObject* obj = h.path("/Car" + std::to_string(k));
    auto* car = h.at<StuntCarController>("/Car" + std::to_string(k));
    if (!obj || !car) return r;
    r.built = car->topSpeed;
    for (double t = 0; t < 80 && obj->transform().position().z < kRoad - 100; t += kStep) {
        car->setInput(1, 0, 0, false);
        h.step(1, kStep);
        const double v = car->speed();
        if (r.zeroTo100 < 0 && v >= 100) r.zeroTo100 = t + kStep;
        r.top = std::max(r.top, v);
    }
    return r;
}

TEST(CarFigures, TheGearboxIsTheOneTheToolsPlanWith) {
    std::ifstream f(std::string(RW_TEST_FIXTURES) + "/gearbox.json");
    const json rows = json::parse(f)["rows"];
    ASSERT_FALSE(rows.empty());
    for (const json& r : rows) {
        SCOPED_TRACE(r.dump());
        const int32_t gear = rw::VehicleController::forwardGear(r["gears"].get<int32_t>(), r["top"].get<float>(),
                                                                r["speed"].get<float>());
        EXPECT_EQ(gear, r["gear"].get<int32_t>());
        EXPECT_FLOAT_EQ(rw::VehicleController::gearPull(r["gears"].get<int32_t>(), gear), r["pull"].get<float>());
    }
}

TEST(CarFigures, DearerCarsAccelerateHarderAndRunFaster) {
    const json scene = gameplayScene();
    FlatRun runs[10];
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE("car " + std::to_string(k));
        runs[k] = fullThrottle(scene, k);
        std::printf("car %d: 0-100 km/h %.2f s, top speed %.1f km/h\n", k, runs[k].zeroTo100, runs[k].top);
        EXPECT_GT(runs[k].zeroTo100, 0);
        // Each reaches the top speed it is built for, and no more.
        EXPECT_NEAR(runs[k].top, runs[k].built, 3);
    }
    // 0 to 100 km/h falls with the price: car 0, car 5, car 9; car 9 in at
    // most 70 % of car 0's time.
    EXPECT_LT(runs[5].zeroTo100, runs[0].zeroTo100);
    EXPECT_LT(runs[9].zeroTo100, runs[5].zeroTo100);
    EXPECT_LE(runs[9].zeroTo100, 0.7 * runs[0].zeroTo100);
    // Car 9 is the fastest at the top, clearly above car 0.
    for (int k = 0; k < 9; ++k) EXPECT_GT(runs[9].top, runs[k].top) << "car " << k;
    EXPECT_GE(runs[9].top, runs[0].top * 1.2);
}

}  // namespace
