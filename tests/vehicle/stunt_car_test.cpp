// The stunt car on a straight track with a ramp: how it drives, jumps and
// lands, and what the game adds to the vehicle controller (camera pull-in,
// shadow, speed factor, ground flags, tyre handling switch).

#include <cmath>
#include <cstring>

#include "engine/engine.h"
#include "engine/physics/chase_camera.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene.h"
#include "tests/physics/physics_test_support.h"
#include "vehicle/tyre_handling.h"
#include "vehicle/stunt_car_controller.h"

using rw::RigidBody;
using rw::Vec3;

namespace {

// Physics steps come every 0.02 s, so at this frame time about five of them fall in six frames and
// some frames have none. Tests that need exactly one physics step use a frame of 0.02 s instead.
constexpr double kFrame = 1.0 / 60.0;

// The track fixture, with extra objects (zones) put in front of the car.
std::string track(const std::string& extra = "") {
    std::string t = fixtureText("physics_car_track.json");
    // Replacing zero characters inserts the extra objects just before the Boost object. They must
    // end in a comma, as the text from zoneAt does, to keep the JSON valid. The fixture has to
    // contain this exact text, or the replace throws.
    if (!extra.empty()) t.replace(t.find(R"({"name": "Boost")"), 0, extra);
    return t;
}

// Builds one trigger box on the track's centre line. The name uses the whole part of z, so zones
// at 10 and 20 get different names, while 10.2 and 10.7 would share one. The trailing comma lets
// several zones be joined and put in front of another object.
std::string zoneAt(const std::string& tag, float z) {
    return R"({"name": "Zone)" + std::to_string(int(z)) + R"(", "tag": ")" + tag + R"(", "position": [0, 1, )" +
           std::to_string(z) + R"(], "components": [{"class": "Collider", "trigger": true, "size": [20, 4, 1]}]},)";
}

// Loads the track and runs one frame, so a test starts with a scene that has already been stepped.
// The car and body pointers are borrowed from the scene in the harness. Load errors use EXPECT
// because gtest's ASSERT macros cannot be used in a constructor.
struct Track {
    GameHarness h;
    StuntCarController* car = nullptr;
    RigidBody* rb = nullptr;
    explicit Track(const std::string& extra = "") {
        EXPECT_EQ(h.loadJson(track(extra)), "");
        car = h.at<StuntCarController>("/Car");
        rb = h.at<RigidBody>("/Car");
        h.step(1, kFrame);
    }
    rw::Transform& pose() { return h.path("/Car")->transform(); }
    // This is not the opposite of allDown: with one, two or three wheels on the ground both are
    // false.
    bool airborne() const { return !car->groundedFrontLeft && !car->groundedFrontRight && !car->groundedRearLeft && !car->groundedRearRight; }
    bool allDown() const { return car->groundedFrontLeft && car->groundedFrontRight && car->groundedRearLeft && car->groundedRearRight; }
};

// The up value starts at 1 because it is lowered by a minimum; the others start at 0. A run that
// never lands would keep that perfect 1, so settled has to be checked along with it.
struct JumpReport {
    float speedAtRamp = 0, longestAir = 0, peak = 0, worstUpAfterLanding = 1, maxDrift = 0, endSpeed = 0;
    bool settled = false;
};

// Drives at full throttle without steering for 9 s, or 540 frames, and records the flight and the
// landing on the way.
JumpReport jump(bool tyreHandling) {
    Track t;
    t.h.path("/Car")->component<TyreHandling>()->setEnabled(tyreHandling);
    t.car->setInput(1, 0, 0, false);
    JumpReport r;
    float air = 0;
    bool landed = false;
    int groundedFrames = 0;
    for (int i = 0; i < 60 * 9; ++i) {
        t.h.step(1, kFrame);
        Vec3 p = t.pose().position();
        // Overwritten in each frame before z 74, so the last reading before the ramp is the one
        // that stays.
        if (p.z < 74) r.speedAtRamp = t.car->speed();
        r.peak = std::max(r.peak, p.y);
        r.maxDrift = std::max(r.maxDrift, std::fabs(p.x));
        // One wheel touching is enough to reset the count, so this measures unbroken time in the
        // air.
        air = t.airborne() ? air + float(kFrame) : 0;
        r.longestAir = std::max(r.longestAir, air);
        // Small hops on the way do not count as the jump: more than 0.3 s in the air, about 19
        // frames, must come before a touch counts as the landing.
        if (r.longestAir > 0.3f && !t.airborne()) landed = true;
        if (landed) {
            r.worstUpAfterLanding = std::min(r.worstUpAfterLanding, t.pose().up().y);
            // The count starts again whenever a wheel lifts, so settling takes 31 frames in a row
            // on all four wheels, about half a second. Once reached, it stays set even if the car
            // bounces later.
            groundedFrames = t.allDown() ? groundedFrames + 1 : 0;
            if (groundedFrames > 30) r.settled = true;
        }
        EXPECT_TRUE(p.finite());
    }
    r.endSpeed = t.car->speed();
    return r;
}

}  // namespace

TEST(StuntCar, DrivesJumpsTheRampAndLandsCleanlyUpright) {
    for (bool tyre : {false, true}) {
        SCOPED_TRACE(tyre ? "with tyre handling" : "plain");
        JumpReport r = jump(tyre);
        EXPECT_GT(r.speedAtRamp, 80) << "km/h at the ramp";
        EXPECT_GT(r.longestAir, tyre ? 0.35f : 1.0f) << "seconds in the air";
        EXPECT_GT(r.peak, 2.5f);
        EXPECT_GT(r.worstUpAfterLanding, 0.95f) << "stays on its wheels";
        EXPECT_TRUE(r.settled) << "all four wheels down again";
        EXPECT_LT(r.maxDrift, 1.0f) << "keeps its line";
        EXPECT_GT(r.endSpeed, 100);
    }
    // Extra gravity after 0.3 s shortens the flight.
    EXPECT_LT(jump(true).longestAir, jump(false).longestAir);
}

TEST(StuntCar, TurnsRightOnPositiveSteerAndStaysUpright) {
    Track t;
    t.car->setInput(1, 0, 0, false);
    // Builds up speed in a straight line first, then turns at half throttle for 1.2 s.
    t.h.advance(3, kFrame);
    t.car->setInput(0.5f, 1, 0, false);
    t.h.advance(1.2, kFrame);
    EXPECT_GT(t.pose().localEuler().y, 40) << "clockwise seen from above";
    // The upper bound rules out a left turn, which would read as a negative angle or, counted from
    // 0 to 360, as one above 180.
    EXPECT_LT(t.pose().localEuler().y, 180);
    EXPECT_GT(t.pose().up().y, 0.9f);
    EXPECT_TRUE(t.allDown());
}

TEST(StuntCar, BrakesToAStopAndReversesSlowly) {
    Track t;
    t.car->setInput(1, 0, 0, false);
    t.h.advance(3, kFrame);
    EXPECT_GT(t.car->speed(), 60);
    t.car->setInput(0, 0, 1, false);
    t.h.advance(4, kFrame);
    EXPECT_LT(t.rb->velocity().length(), 0.5f);
    t.car->setInput(-1, 0, 0, false);
    t.h.advance(5, kFrame);
    EXPECT_EQ(t.car->gear(), 0);
    // This is in metres per second along the nose, negative when backing up. The speed compared
    // with the reverse limit below is in km/h, so 5 here corresponds to 18 there.
    EXPECT_LT(rw::dot(t.rb->velocity(), t.pose().forward()), -5.0f) << "backing up";
    EXPECT_LE(t.car->speed(), t.car->reverseSpeed + 2);
}

TEST(StuntCar, PullInLowersTheFollowDistanceBySevenPerSecondDownToSeventeen) {
    Track t;
    auto* cam = t.h.at<rw::ChaseCamera>("/DriveCam");
    ASSERT_EQ(cam->distance, 30);
    t.car->endPullIn();
    EXPECT_TRUE(t.car->pullingIn);
    // Sixty frames make one second, so the distance falls by 7, from 30 to 23.
    t.h.step(60, kFrame);
    EXPECT_NEAR(cam->distance, 23, 1e-3f);
    EXPECT_FALSE(t.h.path("/Boost/Flame")->activeSelf()) << "the boost effect's first child is hidden";
    int frames = 60;
    while (t.car->pullingIn && frames < 1000) {
        t.h.step(1, kFrame);
        ++frames;
    }
    // From 30 to 17 is 13, and 13 / 7 s is 111.4 frames. After 111 frames the distance is still
    // 17.05; frame 112 brings it to 16.93 and ends the pull-in.
    EXPECT_EQ(frames, 112) << "stops in the first frame at or below 17";
    EXPECT_NEAR(cam->distance, 30 - 112 * 7 / 60.0f, 1e-3f);
    // Already at 17 or less: one more frame of pull-in, then it stops.
    t.car->pullingIn = true;
    t.h.step(1, kFrame);
    EXPECT_FALSE(t.car->pullingIn);
    // The distance is lowered before the limit is tested, so even a start below 17 costs one more
    // frame's 7/60.
    EXPECT_NEAR(cam->distance, 30 - 113 * 7 / 60.0f, 1e-3f);
}

TEST(StuntCar, PullInWaitsWhileTheCameraIsMissingOrTimeStands) {
    Track t;
    auto* cam = t.h.at<rw::ChaseCamera>("/DriveCam");
    t.car->pullingIn = true;
    t.car->cameraObject = "NoSuchRig";
    t.h.step(30, kFrame);
    EXPECT_EQ(cam->distance, 30);
    EXPECT_TRUE(t.car->pullingIn);
    EXPECT_TRUE(t.h.path("/Boost/Flame")->activeSelf()) << "nothing at all happens that frame";
    // The camera is named again before time is stopped, so the second wait can be due to the time
    // scale alone.
    t.car->cameraObject = "DriveCam";
    t.h.engine().clock().setTimeScale(0);
    t.h.step(30, kFrame);
    EXPECT_EQ(cam->distance, 30) << "no progress at time scale 0";
    EXPECT_TRUE(t.car->pullingIn);
}

TEST(StuntCar, ShadowHidesWhenBothRearWheelsLeaveAndReturnsWithTheRearLeft) {
    Track t;
    rw::SceneObject* shadow = t.h.path("/Car/Shadow");
    EXPECT_EQ(t.car->shadow(), shadow);
    EXPECT_EQ(t.car->boostEffect(), t.h.path("/Boost"));
    t.h.step(30, kFrame);
    EXPECT_TRUE(shadow->activeSelf());
    EXPECT_FALSE(t.car->shadowWasHidden()) << "left as authored before the first jump";
    // Without its rear-left wheel the car lands but the shadow stays away.
    t.h.path("/Car/WheelRL")->component<rw::WheelCollider>()->setEnabled(false);
    // Lifts the car so that both rear wheels lose the ground. Three frames cover at least two
    // physics steps, one for the wheels to look and one for the controller to take over the
    // result.
    t.pose().setPosition({0, 4, 0});
    t.h.step(3, kFrame);
    EXPECT_FALSE(shadow->activeSelf());
    EXPECT_TRUE(t.car->shadowWasHidden());
    t.h.step(90, kFrame);
    // Proves that the car is down again, so the shadow is still hidden because of the rear-left
    // wheel and not because the car is in the air.
    EXPECT_TRUE(t.car->groundedRearRight);
    EXPECT_FALSE(shadow->activeSelf());
    t.h.path("/Car/WheelRL")->component<rw::WheelCollider>()->setEnabled(true);
    t.h.step(5, kFrame);
    EXPECT_TRUE(shadow->activeSelf());
}

TEST(StuntCar, GroundFlagsFollowTheWheelsEveryPhysicsStep) {
    Track t;
    t.h.step(10, kFrame);
    EXPECT_TRUE(t.allDown());
    t.pose().setPosition({0, 10, 0});
    t.h.step(1, 0.02);  // the wheels' rays see nothing from up there
    t.h.step(1, 0.02);  // and the controller's next step reports it
    EXPECT_TRUE(t.airborne());
}

// A velocity of 10 m/s is 36 km/h, so a factor of 1 must give 36 and a factor of 2 must give 72. A
// single physics step follows, which leaves the velocity no time to drift from the value set.
TEST(StuntCar, SpeedMultScalesTheSpeedTheControllerUses) {
    for (int mult : {1, 2}) {
        Track t;
        t.car->speedMult = mult;
        t.rb->setVelocity({0, 0, 10});
        t.h.step(1, 0.02);
        EXPECT_NEAR(t.car->speed(), 36.0f * float(mult), 1e-3f);
    }
}

TEST(StuntCar, DownForceAndUpForceZonesSwitchTheTyreHandling) {
    Track t(zoneAt("DownForce", 10) + zoneAt("DownForce", 20) + zoneAt("downforce", 30) + zoneAt("UpForce", 40) +
            zoneAt("Other", 50) + zoneAt("DownForce", 60));
    auto* tyre = t.h.path("/Car")->component<TyreHandling>();
    ASSERT_FALSE(tyre->enabled());
    t.car->setInput(1, 0, 0, false);
    // Each pair is a z about 5 past a zone and the state expected there. The second DownForce zone
    // at 20 must leave the handling on, which shows that the tag sets a state and does not toggle
    // it. The z values have to rise, because the loop just waits for the car to drive past them.
    std::vector<std::pair<float, bool>> expect = {{15, true}, {25, true}, {35, true}, {45, false}, {55, false}, {65, true}};
    for (auto [z, on] : expect) {
        while (t.pose().position().z < z) t.h.step(1, kFrame);
        EXPECT_EQ(tyre->enabled(), on) << "past z " << z;
    }
}

TEST(TyreHandling, NoGripOrDownForceAtRestAndTripleGravityAfterAFewTenths) {
    // At rest on the ground the handling adds nothing: the same run with it
    // on and off ends in the same place.
    auto rest = [](bool on) {
        Track t;
        t.h.path("/Car")->component<TyreHandling>()->setEnabled(on);
        t.h.step(120, kFrame);
        return t.pose().position();
    };
    Vec3 a = rest(true), b = rest(false);
    // Compares the bytes, with no tolerance: even a tiny force at rest would show up. This relies
    // on two runs of the same scene giving identical results.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);

    Track t;
    auto* tyre = t.h.path("/Car")->component<TyreHandling>();
    tyre->setEnabled(true);
    // High enough to stay in the air for the whole test, since roughly 0.64 s of falling covers
    // about 6 m at most, even at triple gravity.
    t.pose().setPosition({0, 40, 0});
    t.h.step(6, kFrame);
    float v0 = t.rb->velocity().y;
    // One physics step between two velocity readings gives the acceleration: here -0.196 m/s, and
    // -0.589 m/s in the later reading, when more than 0.3 s has passed in the air.
    t.h.step(1, 0.02);
    EXPECT_NEAR(t.rb->velocity().y - v0, -9.81f * 0.02f, 1e-3f) << "normal gravity first";
    t.h.step(30, kFrame);
    EXPECT_GT(tyre->airSeconds(), 0.3f);
    EXPECT_EQ(tyre->wheelsOnGround(), 0);
    v0 = t.rb->velocity().y;
    t.h.step(1, 0.02);
    EXPECT_NEAR(t.rb->velocity().y - v0, -3 * 9.81f * 0.02f, 2e-3f) << "three times gravity";
}

TEST(ChaseCamera, FollowsBehindTheRunningCarAndStaysPutWhenDisabled) {
    Track t;
    auto* cam = t.h.at<rw::ChaseCamera>("/DriveCam");
    // A shorter distance than the fixture's 30, so the bounds below can be tight: the rig must be
    // 6 to 14 behind the car, which leaves room for lag at speed.
    cam->distance = 8;
    rw::Transform& rig = t.h.path("/DriveCam")->transform();
    t.car->setInput(1, 0, 0, false);
    t.h.advance(3, kFrame);
    Vec3 car = t.pose().position(), at = rig.position();
    EXPECT_NEAR(at.x, car.x, 0.5f);
    EXPECT_LT(at.z, car.z - 6) << "behind the car";
    EXPECT_GT(at.z, car.z - 14) << "and not left far behind";
    EXPECT_NEAR(at.y, car.y + cam->height, 0.5f);
    // A dot product above 0.95 means the rig's view is within about 18 degrees of the car.
    EXPECT_GT(rw::dot(rig.forward(), (car - at).normalized()), 0.95f) << "looking at the car";
    cam->setEnabled(false);
    // The car keeps its full throttle for this second, so a rig that still followed would have
    // moved. That is why an exact match with the saved position is a fair test.
    t.h.advance(1, kFrame);
    EXPECT_EQ(rig.position(), at);
}
