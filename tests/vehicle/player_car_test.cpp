// The stunt shot: stunt zones switch the camera rig between the chase
// camera and the glide towards three viewpoints, and the time scale between
// 1 and 0.3; the viewpoint stage cycles through routines that run side by
// side and outlive the stunt view. The car is a body without gravity that
// is either driven through the zones or put inside one.

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics/chase_camera.h"
#include "engine/physics/rigid_body.h"
#include "engine/routine_scheduler.h"
#include "engine/scene.h"
#include "tests/physics/physics_test_support.h"
#include "vehicle/follow_camera.h"
#include "vehicle/player_car.h"

using rw::Vec3;

namespace {

constexpr double kFrame = 1.0 / 60.0;
const std::string kBothCameras =
    R"({"class": "ChaseCamera"}, {"class": "FollowCamera", "enabled": false}, {"class": "CameraView", "main": true})";

struct StuntRun {
    GameHarness h;
    PlayerCar* pc = nullptr;
    rw::ChaseCamera* chase = nullptr;
    FollowCamera* follow = nullptr;

    explicit StuntRun(const std::string& rig = kBothCameras, const std::string& pointOne = R"("/PointOne")") {
        std::string text = fill(fixtureText("vehicle_stunt_run.json"), {{"RIG", rig}, {"POINT_ONE", pointOne}});
        EXPECT_EQ(h.loadJson(text), "");
        pc = h.at<PlayerCar>("/Car");
        chase = h.at<rw::ChaseCamera>("/DriveCam");
        follow = h.at<FollowCamera>("/DriveCam");
        h.step(1, kFrame);
    }
    rw::Transform& rig() { return h.path("/DriveCam")->transform(); }
    Vec3 at(const char* path) { return h.path(path)->transform().position(); }
    float timeScale() { return h.engine().clock().timeScale(); }
    double now() { return h.engine().clock().time(); }
    // Puts the resting car inside a zone and runs frames until a physics
    // step has seen it there (the camera steps of those frames run too).
    void visit(const char* zone) {
        h.path("/Car")->transform().setPosition(at(zone));
        const double until = now() + rw::GameClock::kPhysicsStep;
        while (now() < until + 1e-9) h.step(1, kFrame);
    }
    // Frames of 1/60 s until the stage changes; returns the game time of the
    // frame that changed it, or -1.
    double untilStageChanges(int maxFrames = 2000) {
        const int from = pc->stage();
        for (int i = 0; i < maxFrames; ++i) {
            h.step(1, kFrame);
            if (pc->stage() != from) return now();
        }
        return -1;
    }
};

// Degrees between the rig's forward and the direction to the car.
float aimError(StuntRun& r) {
    Vec3 to = (r.at("/Car") - r.rig().position()).normalized();
    return std::acos(std::clamp(dot(to, r.rig().forward()), -1.0f, 1.0f)) * 57.29578f;
}

}  // namespace

TEST(PlayerCar, DrivingThroughTheZonesSwitchesToTheStuntViewAndBack) {
    StuntRun r;
    EXPECT_TRUE(r.chase->enabled());
    EXPECT_FALSE(r.follow->enabled());
    r.h.at<rw::RigidBody>("/Car")->setVelocity({0, 0, 40});
    Vec3 rigBefore = r.rig().position();
    int frames = 0;
    while (!r.pc->stuntView() && frames++ < 600) r.h.step(1, 0.02);
    ASSERT_TRUE(r.pc->stuntView());
    EXPECT_FALSE(r.chase->enabled());
    EXPECT_TRUE(r.follow->enabled());
    EXPECT_FLOAT_EQ(r.timeScale(), 0.3f);
    r.h.step(5, 0.02);
    EXPECT_NE(r.rig().position(), rigBefore);  // the glide has taken over
    EXPECT_LT(aimError(r), 0.1f);
    // Past the second start zone and on to the first end zone.
    while (r.pc->stuntView() && frames++ < 4000) {
        r.h.step(1, 0.02);
        if (r.at("/Car").z < 290) {
            EXPECT_FLOAT_EQ(r.timeScale(), 0.3f);
        }
    }
    ASSERT_FALSE(r.pc->stuntView());
    EXPECT_GT(r.at("/Car").z, 298);
    EXPECT_TRUE(r.chase->enabled());
    EXPECT_FALSE(r.follow->enabled());
    EXPECT_FLOAT_EQ(r.timeScale(), 1);
    // In the normal state the rig is not touched here (the chase camera has
    // no controller to follow in this scene, so it holds still too).
    Vec3 held = r.rig().position();
    r.h.step(30, kFrame);
    EXPECT_EQ(r.rig().position(), held);
}

TEST(PlayerCar, EndZonesInTheNormalStateSwitchCamerasAndAdvanceTheStage) {
    StuntRun r;
    // Cameras left the wrong way round by someone else: the end zone still
    // puts the chase camera back.
    r.chase->setEnabled(false);
    r.follow->setEnabled(true);
    r.h.engine().clock().setTimeScale(0.5f);
    const char* zones[] = {"/EndA", "/EndB", "/EndA", "/EndB"};
    const int want[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        r.visit(zones[i]);
        EXPECT_EQ(r.pc->stage(), want[i]) << i;
        EXPECT_TRUE(r.chase->enabled());
        EXPECT_FALSE(r.follow->enabled());
        EXPECT_FALSE(r.pc->stuntView());
        EXPECT_FLOAT_EQ(r.timeScale(), 1);
    }
    EXPECT_EQ(r.h.engine().routines().size(), 0u);  // nothing started outside the stunt view
    r.h.takeLog();
    const rw::OpInfo* op = r.pc->classInfo()->op("changeCameraPosition");
    ASSERT_NE(op, nullptr);
    op->call(*r.pc, 0);
    EXPECT_EQ(r.h.takeLog(), std::vector<std::string>{"value1"});
    EXPECT_EQ(r.pc->stage(), 1);
}

TEST(PlayerCar, OnlyExactTagsCount) {
    StuntRun r;
    r.visit("/Other");  // "Start_stunt"
    EXPECT_FALSE(r.pc->stuntView());
    EXPECT_TRUE(r.chase->enabled());
    EXPECT_FLOAT_EQ(r.timeScale(), 1);
}

TEST(PlayerCar, AStartZoneInTheStuntViewKeepsItAndTheStage) {
    StuntRun r;
    r.visit("/StartA");
    ASSERT_TRUE(r.pc->stuntView());
    r.h.step(20, kFrame);
    r.visit("/StartB");
    EXPECT_TRUE(r.pc->stuntView());
    EXPECT_FALSE(r.chase->enabled());
    EXPECT_TRUE(r.follow->enabled());
    EXPECT_FLOAT_EQ(r.timeScale(), 0.3f);
    EXPECT_EQ(r.pc->stage(), 0);
}

TEST(PlayerCar, TheRigGlidesAtThreeTimesTheScaledStepFacingTheCar) {
    StuntRun r;
    r.visit("/StartA");
    ASSERT_FLOAT_EQ(r.timeScale(), 0.3f);
    Vec3 from = r.rig().position(), goal = r.at("/PointOne");
    r.h.step(1, kFrame);  // 1/60 s at 0.3: factor 3 x 0.005 = 0.015
    Vec3 want = from + (goal - from) * 0.015f;
    Vec3 got = r.rig().position();
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
    EXPECT_LT(aimError(r), 0.05f);
    EXPECT_NEAR(r.rig().right().y, 0, 1e-5f);  // world up as its up: no roll
    EXPECT_GT(r.rig().up().y, 0);
    // A long frame clamps the factor to 1: the rig lands on the viewpoint.
    r.h.step(1, 2.0);
    ASSERT_EQ(r.pc->stage(), 0);
    EXPECT_NEAR((r.rig().position() - goal).length(), 0, 1e-4f);
}

TEST(PlayerCar, StagesCycleThroughRoutinesRunningSideBySide) {
    StuntRun r;
    r.h.path("/Car")->transform().setPosition(r.at("/StartA"));
    while (!r.pc->stuntView()) r.h.step(1, kFrame);
    const double t0 = r.now();  // the first toViewpoint1 started in this frame
    const double frame = kFrame * 0.3;

    double t1 = r.untilStageChanges();
    EXPECT_EQ(r.pc->stage(), 1);
    EXPECT_NEAR(t1 - t0, 0.65, frame + 1e-6);
    // Every frame of stage 0 started one toViewpoint1: about 0.65 / 0.005 chains.
    EXPECT_GT(r.h.engine().routines().size(), 120u);
    float toTwo = (r.rig().position() - r.at("/PointTwo")).length();
    double t2 = r.untilStageChanges();
    EXPECT_EQ(r.pc->stage(), 2);
    EXPECT_NEAR(t2 - t0, 1.30, 2 * frame + 1e-6);
    EXPECT_LT((r.rig().position() - r.at("/PointTwo")).length(), toTwo);  // heading for stage 1's point
    double t3 = r.untilStageChanges();
    EXPECT_EQ(r.pc->stage(), 0);
    EXPECT_NEAR(t3 - t0, 1.95, 3 * frame + 1e-6);
    EXPECT_FLOAT_EQ(r.timeScale(), 0.3f);
    // And round again.
    EXPECT_NEAR(r.untilStageChanges() - t3, 0.65, frame + 1e-6);
    EXPECT_EQ(r.pc->stage(), 1);
}

TEST(PlayerCar, RoutinesOutliveTheStuntViewAndSettleTheStageAtZero) {
    StuntRun r;
    r.visit("/StartA");
    while (r.pc->stage() != 2) r.h.step(1, kFrame);
    r.h.step(60, kFrame);
    ASSERT_EQ(r.pc->stage(), 2);
    // What the end zone itself left, before that frame's routines ran.
    int stageAtEnd = -1;
    listen(r.h, "/Car").onEnter = [&](const rw::TriggerContact& c) {
        if (c.other->tag() == "End_stunt") stageAtEnd = r.pc->stage();
    };
    r.visit("/EndA");
    EXPECT_EQ(stageAtEnd, 0);  // 2 + 1 wraps to 0
    EXPECT_FALSE(r.pc->stuntView());
    EXPECT_FLOAT_EQ(r.timeScale(), 1);
    // Still waiting: toViewpoint2 chains (they set 2 again) and toViewpoint3 chains
    // (they set 0); no toViewpoint1 starts outside the stunt view.
    const double ended = r.now();
    bool backToTwo = false;
    while (r.h.engine().routines().size() > 0 && r.now() < ended + 5) {
        r.h.step(1, kFrame);
        EXPECT_NE(r.pc->stage(), 1);
        backToTwo |= r.pc->stage() == 2;
    }
    EXPECT_TRUE(backToTwo);
    EXPECT_EQ(r.h.engine().routines().size(), 0u);
    EXPECT_EQ(r.pc->stage(), 0);
    EXPECT_LE(r.now() - ended, 1.95 + kFrame);
}

TEST(PlayerCar, ANewStuntViewGoesOnFromTheStageTheRoutinesLeft) {
    StuntRun r;
    r.visit("/StartA");
    r.h.step(20, kFrame);
    r.visit("/EndA");  // early in stage 0: the end zone makes it 1 ...
    ASSERT_EQ(r.pc->stage(), 1);
    while (r.pc->stage() != 2) r.h.step(1, kFrame);  // ... the waiting chains move it on to 2
    r.visit("/StartB");
    ASSERT_TRUE(r.pc->stuntView());
    EXPECT_EQ(r.pc->stage(), 2);
    float before = (r.rig().position() - r.at("/PointThree")).length();
    r.h.step(10, kFrame);
    EXPECT_LT((r.rig().position() - r.at("/PointThree")).length(), before);
}

TEST(PlayerCar, MissingPiecesMakeNoChange) {
    struct Case {
        const char* name;
        std::string rig;
        std::string pointOne;
        bool viewStarts;
    };
    const Case cases[] = {
        {"no follow camera", R"({"class": "ChaseCamera"})", R"("/PointOne")", false},
        {"no chase camera", R"({"class": "FollowCamera", "enabled": false})", R"("/PointOne")", false},
        {"no viewpoint of stage 0", kBothCameras, "null", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StuntRun r(c.rig, c.pointOne);
        Vec3 rig = r.rig().position();
        Vec3 facing = r.rig().forward();
        r.visit("/StartA");
        EXPECT_EQ(r.pc->stuntView(), c.viewStarts);
        EXPECT_FLOAT_EQ(r.timeScale(), c.viewStarts ? 0.3f : 1.0f);
        r.h.step(30, kFrame);
        EXPECT_EQ(r.rig().position(), rig);
        EXPECT_EQ(r.rig().forward(), facing);
        EXPECT_EQ(r.h.engine().routines().size(), 0u);
        r.visit("/EndA");
        EXPECT_EQ(r.pc->stage(), c.viewStarts ? 1 : 0);
    }
}
