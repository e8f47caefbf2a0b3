// The turntable camera and the rig's follow camera.

#include <cmath>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/camera_view.h"
#include "tests/physics/physics_test_support.h"
#include "vehicle/orbit_camera.h"
#include "vehicle/follow_camera.h"

using rw::Vec3;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Bearing of `p` about the vertical through `c`, degrees: growing is
// clockwise seen from above (+z turning towards +x).
float bearing(Vec3 p, Vec3 c) { return std::atan2(p.x - c.x, p.z - c.z) * 57.2957795f; }

// a - b, brought into (-180, 180].
float turned(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

}  // namespace

TEST(OrbitCamera, CirclesTheCentreAtTwentyTimesSpeedModDegreesPerSecondFacingIt) {
    struct Case {
        const char* name;
        float speedMod;
        float timeScale;
        float degreesPerFrame;
    };
    const Case cases[] = {
        {"default speed", 0.9f, 1, 0.3f},
        {"negative speed turns the other way", -0.9f, 1, -0.3f},
        {"double speed", 1.8f, 1, 0.6f},
        {"stopped at time scale 0", 0.9f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness h;
        ASSERT_EQ(h.loadJson(R"({"objects": [
          {"name": "Centre", "position": [5, 1, 5]},
          {"name": "Cam", "position": [5, 3, -5],
           "components": [{"class": "CamOrbit", "target": "/Centre", "speedMod": )" +
                             std::to_string(c.speedMod) + "}]}]}"),
                  "");
        h.engine().clock().setTimeScale(c.timeScale);
        rw::Transform& cam = h.path("/Cam")->transform();
        const Vec3 centre{5, 1, 5};
        float start = bearing(cam.position(), centre);
        for (int i = 1; i <= 10; ++i) {
            h.step(1, kFrame);
            EXPECT_NEAR(turned(bearing(cam.position(), centre), start), c.degreesPerFrame * i, 1e-3f);
            Vec3 to = (centre - cam.position()).normalized();
            EXPECT_NEAR(dot(to, cam.forward()), 1, 1e-5f);  // still facing the centre
            EXPECT_NEAR(cam.position().y, 3, 1e-5f);
        }
        // The centre is fixed before the first frame; moving the target later
        // changes nothing.
        h.path("/Centre")->transform().setPosition({50, 0, 50});
        h.step(1, kFrame);
        EXPECT_EQ(h.at<OrbitCamera>("/Cam")->centre(), centre);
    }
}

TEST(OrbitCamera, WithoutATargetOrbitsTheWorldOrigin) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(R"({"objects": [
      {"name": "Cam", "position": [0, 2, -10], "euler": [0, 30, 0], "components": [{"class": "CamOrbit"}]}]})"),
              "");
    rw::Transform& cam = h.path("/Cam")->transform();
    Vec3 facing = cam.forward();
    h.advance(5);  // 90 degrees at 18 per second
    EXPECT_NEAR(cam.position().x, -10, 1e-2f);
    EXPECT_NEAR(cam.position().z, 0, 1e-2f);
    // Not turned to face the origin first: the authored facing, turned by 90.
    Vec3 want = rw::Quat::axisAngle(Vec3::up(), 90) * facing;
    EXPECT_NEAR(dot(cam.forward(), want), 1, 1e-4f);
}

TEST(FollowCamera, FindsThePlayerCarAndFindsItAgainAfterItIsDestroyed) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(R"({"objects": [
      {"name": "Rig", "position": [1, 4, -6], "euler": [10, 20, 0],
       "components": [{"class": "CameraView", "main": true, "fov": 55}, {"class": "FollowCamera"}]},
      {"name": "Decoy", "tag": "player"},
      {"name": "CarA", "tag": "Player", "active": false, "position": [0, 0, 3]},
      {"name": "CarB", "tag": "Player", "position": [0, 0, 9]}]})"),
              "");
    auto* follow = h.at<FollowCamera>("/Rig");
    rw::Transform& rig = h.path("/Rig")->transform();
    const Vec3 pos = rig.position(), fwd = rig.forward();
    auto unmoved = [&] {
        EXPECT_EQ(rig.position(), pos);
        EXPECT_EQ(rig.forward(), fwd);
        EXPECT_FLOAT_EQ(h.at<rw::CameraView>("/Rig")->fov, 55);
    };
    EXPECT_EQ(follow->currentTarget(), nullptr);  // nothing before the first late step
    h.step(1, kFrame);
    EXPECT_EQ(follow->currentTarget(), h.path("/CarB"));  // the inactive car is not found
    h.path("/CarA")->setActive(true);
    h.step(3, kFrame);
    EXPECT_EQ(follow->currentTarget(), h.path("/CarB"));  // kept while it exists
    h.scene().destroy(*h.path("/CarB"));
    h.step(1, kFrame);
    EXPECT_EQ(follow->currentTarget(), h.path("/CarA"));
    unmoved();
    // Disabled, it does not look; with no car left it keeps trying.
    follow->setEnabled(false);
    h.scene().destroy(*h.path("/CarA"));
    h.step(2, kFrame);
    EXPECT_EQ(follow->currentTarget(), nullptr);
    follow->setEnabled(true);
    h.step(2, kFrame);
    EXPECT_EQ(follow->currentTarget(), nullptr);
    unmoved();
}
