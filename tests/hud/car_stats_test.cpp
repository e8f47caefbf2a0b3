// The garage's stats bars: they follow the model on the turntable, a
// dearer car shows longer bars where it is better, and each bar sits
// between the lowest and the highest figure of the garage; and the
// driver's `car` answers the figures the handling table gave the model.

#include "hud/car_stats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "gameplay/car_figures.h"
#include "tests/gameplay/gameplay_test_support.h"
#include "tests/support/driver_process.h"

namespace {

using nlohmann::json;

const std::string kStats = std::string(kGarage) + "/Stats";

struct Shown {
    float speed, acceleration, grip, air;
    std::string top;
};

Shown shown(DrivingScene& s) {
    auto bar = [&](const char* name) {
        auto* sl = s.h().at<rw::Slider>(kStats + "/" + name + "Bar");
        EXPECT_NE(sl, nullptr) << name;
        return sl ? sl->value() : -1.0f;
    };
    auto* t = s.h().at<rw::Text>(kStats + "/TopSpeed");
    return {bar("Speed"), bar("Acceleration"), bar("Grip"), bar("AirControl"), t ? t->text : "?"};
}

TEST(CarStats, TheBarsFollowTheModelShownAndGrowWithThePrice) {
    DrivingScene s;
    s.start();
    s.h().step(1);
    const Shown car0 = shown(s);
    EXPECT_EQ(car0.top, "160 km/h");
    EXPECT_FLOAT_EQ(car0.speed, kBarFloor);  // the slowest of the garage
    s.press(std::string(kGarage) + "/PreviousButton");  // wraps to model 9 at once
    s.h().step(1);
    ASSERT_EQ(s.game().modelShown(), 9);
    const Shown car9 = shown(s);
    EXPECT_EQ(car9.top, "206 km/h");
    EXPECT_FLOAT_EQ(car9.speed, 1);
    EXPECT_FLOAT_EQ(car9.acceleration, 1);
    EXPECT_GT(car9.grip, car0.grip);
    EXPECT_GT(car9.air, car0.air);
    // The truck, model 3: slower off the line than the cheaper coupe, but
    // the steadiest in the air of all.
    s.press(std::string(kGarage) + "/NextButton");  // 9 -> 0
    for (int k = 0; k < 3; ++k) {
        s.press(std::string(kGarage) + "/NextButton");
        s.h().step(2);
    }
    ASSERT_EQ(s.game().modelShown(), 3);
    const Shown truck = shown(s);
    EXPECT_FLOAT_EQ(truck.air, 1);
    s.press(std::string(kGarage) + "/PreviousButton");
    s.h().step(2);
    ASSERT_EQ(s.game().modelShown(), 2);
    EXPECT_LT(truck.acceleration, shown(s).acceleration);
}

TEST(CarStats, ABarLiesBetweenTheGaragesLowestAndHighest) {
    auto car = [](float top, float zeroTo100, float grip, float upright) {
        CarFigures f;
        f.known = true;
        f.topSpeed = top;
        f.zeroTo100 = zeroTo100;
        f.grip = grip;
        f.airUpright = upright;
        return f;
    };
    const std::vector<CarFigures> garage = {car(160, 5, 2.5f, 6), car(180, 4, 2.5f, 8), car(200, 2.5f, 2.5f, 7),
                                            CarFigures{}};
    const CarBars lo = carBars(garage, 0), mid = carBars(garage, 1), hi = carBars(garage, 2);
    EXPECT_FLOAT_EQ(lo.speed, kBarFloor);
    EXPECT_FLOAT_EQ(mid.speed, kBarFloor + (1 - kBarFloor) * 0.5f);
    EXPECT_FLOAT_EQ(hi.speed, 1);
    EXPECT_FLOAT_EQ(lo.acceleration, kBarFloor);  // the longest 0 to 100 km/h
    EXPECT_FLOAT_EQ(hi.acceleration, 1);
    EXPECT_FLOAT_EQ(mid.airControl, 1);
    EXPECT_FLOAT_EQ(lo.grip, 1);  // all alike: full bars
    // A model that is no car, and one past the garage: no bars.
    for (size_t k : {size_t(3), size_t(4)}) {
        const CarBars none = carBars(garage, k);
        EXPECT_EQ(none.speed + none.acceleration + none.grip + none.airControl, 0) << k;
    }
}

TEST(CarCommand, AnswersEachModelsFiguresFromTheHandlingTable) {
    json table;
    std::ifstream(std::string(RW_ASSETS_DIR) + "/cars.json") >> table;
    std::vector<std::string> cmds = {"car", "load GamePlay", "step 2", "car", "car -1", "car 10", "car 1x", "car 0 1"};
    for (int k = 0; k < 10; ++k) cmds.push_back("car " + std::to_string(k));
    DriverRun r = runHeadless({}, cmds);
    ASSERT_EQ(r.answers.size(), cmds.size()) << r.stderrText;
    EXPECT_EQ(r.answers[0].value("error", ""), "no garage in scene GUI");
    EXPECT_EQ(r.answers[3]["model"], 0);
    EXPECT_EQ(r.answers[3]["shown"], true);
    EXPECT_EQ(r.answers[3]["owned"], true);
    for (size_t i = 4; i < 8; ++i) EXPECT_FALSE(r.answers[i].value("ok", true)) << cmds[i];
    EXPECT_EQ(r.answers[5].value("error", ""), "no car model 10 (0 to 9)");
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE("car " + std::to_string(k));
        const json& a = r.answers[8 + size_t(k)];
        const json& want = table["cars"][size_t(k)];
        ASSERT_TRUE(a.value("ok", false)) << a.dump();
        EXPECT_EQ(a["model"], k);
        EXPECT_EQ(a["shown"], k == 0);
        EXPECT_EQ(a["owned"], k == 0);
        EXPECT_DOUBLE_EQ(a["mass"], want["mass"]);
        EXPECT_DOUBLE_EQ(a["engineForce"], want["controller"]["maxEngineForce"]);
        EXPECT_DOUBLE_EQ(a["topSpeed"], want["controller"]["topSpeed"]);
        EXPECT_EQ(a["driveWheels"], want["controller"]["driveWheels"]);
        EXPECT_NEAR(a["grip"].get<double>(), want["wheels"]["friction"].get<double>(), 1e-5);
        EXPECT_NEAR(a["airUpright"].get<double>(), want["controller"]["airUpright"].get<double>(), 1e-5);
        EXPECT_GT(a["zeroTo100"].get<double>(), 1);
        for (const char* bar : {"speed", "acceleration", "grip", "airControl"}) {
            EXPECT_GE(a["bars"][bar].get<double>(), kBarFloor - 1e-6) << bar;
            EXPECT_LE(a["bars"][bar].get<double>(), 1.0) << bar;
        }
    }
}

}  // namespace
