// Level 0's pit lies under the jump, inside the stunt stretch: a car that
// fails there may do so while the slow-motion stunt view is on. Whether
// the player then continues from the last reset point (the fail panel's
// video button) or restarts, the car comes back with the chase camera alone
// following it, behind the car, at normal speed.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/chase_camera.h"
#include "engine/physics/rigid_body.h"
#include "tests/gameplay/gameplay_test_support.h"
#include "vehicle/follow_camera.h"
#include "vehicle/player_car.h"
#include "vehicle/stunt_car_controller.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Full throttle into the stunt stretch, then dropped into the pit under the
// gap below the volume there that ends the slow motion: a fail with the
// stunt view still on, as any fail inside a stunt stretch can be.
void driveIntoThePit(DrivingScene& s) {
    s.press(std::string(kGarage) + "/SelectButton");
    s.press("/Canvas/MissionDialog/StartButton");
    auto* car = s.object("/Car0").component<StuntCarController>();
    car->setInput(1, 0, 0, false);
    for (int i = 0; i < 60 * 60 && !car->object().component<PlayerCar>()->stuntView(); ++i) s.h().step(1, kFrame);
    rw::SceneObject& pit = s.object("/Level0/FailZone0");
    car->object().component<rw::RigidBody>()->setVelocity({0, 0, 0});
    car->object().transform().setPosition(pit.transform().position());
    for (int i = 0; i < 60 * 10 && !s.shown("/Canvas/FailText"); ++i) s.h().step(1, kFrame);
}

struct Views {
    bool chase, follow, stunt;
};

Views views(DrivingScene& s) {
    rw::SceneObject& rig = s.object("/DriveCam");
    return {rig.component<rw::ChaseCamera>()->enabled(), rig.component<FollowCamera>()->enabled(),
            s.object("/Car0").component<PlayerCar>()->stuntView()};
}

TEST(StuntContinue, AContinueOrRestartAfterAFailInTheStuntStretchBringsBackTheChaseCameraAlone) {
    for (const char* button : {"VideoButton", "RestartButton"}) {
        SCOPED_TRACE(button);
        DrivingScene s;
        s.start({{"cashin", 0}});
        driveIntoThePit(s);
        ASSERT_TRUE(s.shown("/Canvas/FailText"));
        Views during = views(s);
        ASSERT_TRUE(during.stunt);  // the fault needs the stunt view on at the fail
        ASSERT_FALSE(during.chase);
        s.h().advance(20, kFrame);  // five seconds of game time at 0.3: the fail panel
        ASSERT_TRUE(s.shown("/Canvas/FailPanel"));

        s.press("/Canvas/FailPanel/" + std::string(button));
        s.h().step(2, kFrame);
        if (std::string(button) == "RestartButton") {
            s.press(std::string(kGarage) + "/SelectButton");
            s.press("/Canvas/MissionDialog/StartButton");
        }
        s.h().advance(2, kFrame);
        Views after = views(s);
        EXPECT_TRUE(after.chase);
        EXPECT_FALSE(after.follow);
        EXPECT_FALSE(after.stunt);
        EXPECT_EQ(s.timeScale(), 1.0f);
        // The rig is where the chase camera keeps it: close behind the car.
        rw::Transform& car = s.object("/Car0").transform();
        rw::Vec3 toRig = s.object("/DriveCam").transform().position() - car.position();
        EXPECT_LT(toRig.length(), 20.0f);
        EXPECT_LT(rw::dot(toRig, car.forward()), 0.0f);
    }
}

}  // namespace
