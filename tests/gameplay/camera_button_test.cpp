// The Cam button on the driving screen: the chase camera is authored close
// behind the car (9), nearer than the pull-in's stop at 17, so a tap takes
// it out to a wide view and the next tap glides it back in at 7 per second
// of game time to where it was authored. Each tap shows: the rig really
// moves away from the car and back.

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/chase_camera.h"
#include "tests/gameplay/gameplay_test_support.h"
#include "vehicle/stunt_car_controller.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

float rigToCar(DrivingScene& s) {
    return (s.object("/DriveCam").transform().position() - s.object("/Car0").transform().position()).length();
}

TEST(CameraButton, EachTapVisiblyMovesTheChaseCameraOutToAWideViewOrBackIn) {
    DrivingScene s;
    s.start();
    s.press(std::string(kGarage) + "/SelectButton");
    s.press("/Canvas/MissionDialog/StartButton");
    auto* cam = s.object("/DriveCam").component<rw::ChaseCamera>();
    auto* car = s.object("/Car0").component<StuntCarController>();
    ASSERT_EQ(cam->distance, 9);
    s.h().advance(2, kFrame);
    const float near = rigToCar(s);
    EXPECT_LT(near, 11);

    s.press("/Canvas/RcPanel/CameraButton");
    s.h().step(1, kFrame);
    EXPECT_EQ(cam->distance, 24);
    EXPECT_FALSE(car->pullingIn);
    s.h().advance(2, kFrame);
    EXPECT_GT(rigToCar(s), near + 10) << "the rig has gone out";

    s.press("/Canvas/RcPanel/CameraButton");
    s.h().advance(1, kFrame);
    EXPECT_NEAR(cam->distance, 17, 0.2f);  // 7 per second
    EXPECT_TRUE(car->pullingIn);
    s.h().advance(1.5, kFrame);
    EXPECT_FALSE(car->pullingIn);
    EXPECT_LE(cam->distance, 9);
    EXPECT_GT(cam->distance, 8.8f);
    s.h().advance(2, kFrame);
    EXPECT_LT(rigToCar(s), 11) << "back close behind the car";
}

}  // namespace
