// Scenery effects: the snow that follows the car, plane fins, turning
// lights and twisters, and the beam's timed cycle with its scrolling
// texture, particles and sound.

#include <cmath>

#include "engine/engine.h"
#include "engine/visual/particle_effect.h"
#include "engine/visual/renderable.h"
#include "engine/visual/sound_emitter.h"
#include "tests/physics/physics_test_support.h"
#include "vehicle/beam.h"

using rw::Vec3;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Ambient {
    GameHarness h;
    explicit Ambient(const std::string& start = "0", const std::string& pause = "2",
                     const std::string& duration = "3") {
        EXPECT_EQ(h.loadJson(fill(fixtureText("vehicle_ambient.json"),
                                  {{"START", start}, {"PAUSE", pause}, {"DURATION", duration}})),
                  "");
    }
    rw::Transform& at(const char* p) { return h.path(p)->transform(); }
    Beam& beam() { return *h.at<Beam>("/BeamRig"); }
    rw::SceneObject& beamObject() { return *h.path("/BeamRig/Beam"); }
    rw::Renderable& renderer() { return *h.at<rw::Renderable>("/BeamRig/Beam"); }
    rw::SoundEmitter& sound() { return *h.at<rw::SoundEmitter>("/BeamRig"); }
    bool emitting() {
        bool a = h.at<rw::ParticleEffect>("/BeamRig/SparksA")->emitting;
        EXPECT_EQ(a, h.at<rw::ParticleEffect>("/BeamRig/SparksB")->emitting);
        return a;
    }
};

bool near(Vec3 a, Vec3 b, float eps = 1e-4f) { return (a - b).length() < eps; }

}  // namespace

TEST(AmbientEffects, SnowFollowsThePositionOnly) {
    Ambient a;
    a.h.step(1, kFrame);
    EXPECT_TRUE(near(a.at("/Snow").position(), {3, 1, 7}));
    a.at("/Car").setPosition({-4, 2, 30});
    a.h.step(1, kFrame);
    EXPECT_TRUE(near(a.at("/Snow").position(), {-4, 2, 30}));
    EXPECT_TRUE(near(a.at("/Snow").localEuler(), {0, 45, 0}, 1e-3f));
}

TEST(AmbientEffects, FinsSpinAboutTheirOwnZAxisFirstFourEntriesOnly) {
    Ambient a;
    rw::Quat finC = a.at("/Plane/FinC").rotation();
    a.h.step(60, kFrame);  // 1 s at 90 degrees per second
    EXPECT_NEAR(a.at("/Plane/FinA").localEuler().z, 100, 1e-2f);
    EXPECT_TRUE(near(a.at("/Plane/FinB").localEuler(), {0, 0, 0}));  // an empty entry in front of it
    // FinC's own z axis, not the world's: its forward is unchanged.
    EXPECT_TRUE(near(a.at("/Plane/FinC").forward(), finC * Vec3::forward()));
    EXPECT_NEAR(dot(a.at("/Plane/FinC").up(), finC * Vec3::up()), 0, 1e-3f);
    for (const char* f : {"/Jet/F0", "/Jet/F1", "/Jet/F2", "/Jet/F3"})
        EXPECT_NEAR(a.at(f).localEuler().z, 90, 1e-2f) << f;
    EXPECT_TRUE(near(a.at("/Jet/F4").localEuler(), {0, 0, 0}));
}

TEST(AmbientEffects, LightsTurnAboutTheWorldVerticalTwistersAboutTheirOwn) {
    Ambient a;
    const Vec3 tiltedUp = rw::Quat::euler({30, 0, 0}) * Vec3::up();
    const Vec3 towerLightUp = a.at("/Tower/Light").up();
    a.h.step(60, kFrame);  // 90 degrees
    // The lamp's tilted up axis swings round the world vertical.
    Vec3 lampUp = a.at("/Lamp").up();
    EXPECT_NEAR(lampUp.y, tiltedUp.y, 1e-4f);
    EXPECT_TRUE(near(lampUp, rw::Quat::axisAngle(Vec3::up(), 90) * tiltedUp, 1e-3f));
    Vec3 lightUp = a.at("/Tower/Light").up();
    EXPECT_TRUE(near(lightUp, rw::Quat::axisAngle(Vec3::up(), 90) * towerLightUp, 1e-3f));
    // The twister spins about its own tilted axis: that axis stays put.
    EXPECT_TRUE(near(a.at("/Twister").up(), tiltedUp, 1e-4f));
    Vec3 want = rw::Quat::axisAngle(tiltedUp, 90) * (rw::Quat::euler({30, 0, 0}) * Vec3::forward());
    EXPECT_TRUE(near(a.at("/Twister").forward(), want, 1e-3f));
}

TEST(AmbientEffects, BeamRunsItsTimedCycle) {
    // 100 frames per second; the first cycle starts at 2 (startDelay 0), the
    // next ones at 0 (pauseDelay 2) once the clock passes 5.4.
    struct Row {
        int frame;      // since the start
        bool on;
        float width;    // of the authored width, when on
        bool scrolled;  // the texture moved in that frame
        bool sounding;
    };
    const int reset = 341;  // the clock passes 5.4 here and goes back to 0
    const Row rows[] = {
        {5, false, 0, true, false},          // 2.05: off
        {15, true, 0.7f, true, false},       // 2.15
        {25, false, 0, true, false},         // 2.25
        {35, true, 1, true, false},          // 2.35
        {200, true, 1, true, false},         // 4.0: held at full width
        {335, true, 1, true, false},         // 5.35
        {reset + 10, false, 0, false, false},  // 0.1: off, waiting
        {reset + 150, false, 0, false, false}, // 1.5
        {reset + 195, true, 0.3f, false, true},  // 1.95: the thin flash
        {reset + 205, false, 0, true, true},     // 2.05
        {reset + 215, true, 0.7f, true, true},   // 2.15
        {reset + 235, true, 1, true, true},      // 2.35
    };
    Ambient a;
    int frame = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        float before = 0;
        while (frame < r.frame) {
            before = a.renderer().textureOffset.y;
            a.h.step(1, 0.01);
            ++frame;
            if (frame < 340) {
                EXPECT_EQ(a.sound().plays(), 0);  // the first cycle skips the flash
            }
        }
        EXPECT_EQ(a.beamObject().activeSelf(), r.on);
        EXPECT_EQ(a.emitting(), r.on);
        if (r.on) {
            // Both widths from the authored x; the authored z (3) is not used.
            EXPECT_TRUE(near(a.beamObject().transform().localScale(), {2 * r.width, 5, 2 * r.width}));
        }
        EXPECT_EQ(a.renderer().textureOffset.y != before, r.scrolled);
        EXPECT_EQ(a.sound().playing, r.sounding);
    }
    // Started from the beginning in every frame of the flash, 1.9 to 2.0.
    EXPECT_GE(a.sound().plays(), 9);
    EXPECT_LE(a.sound().plays(), 11);
    EXPECT_FLOAT_EQ(a.renderer().textureOffset.x, 0);  // xMultiplier 0
    // The sign shares the beam's material, not its offset.
    EXPECT_TRUE(near(a.h.at<rw::Renderable>("/Sign")->textureOffset, {0, 0, 0}));
}

TEST(AmbientEffects, BeamDelaysShiftTheCycle) {
    struct Case {
        const char* start;
        const char* pause;
        double seconds;
        bool flashed;  // the sound has played by then
    };
    const Case cases[] = {
        {"0", "2", 5.2, false},     // the first cycle starts past the flash
        {"0", "2", 7.45, true},     // the second one has it
        {"0.5", "2", 0.45, true},   // starts at 1.5: flash at 0.4 s
        {"0", "0", 12, false},      // every cycle restarts at 2
        {"0", "3", 6.2, false},     // restarts at -1: the flash comes 2.9 s after the reset ...
        {"0", "3", 6.36, true},     // ... at 3.4 s, a second later than with 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + "/" + c.pause + " after " + std::to_string(c.seconds));
        Ambient a(c.start, c.pause);
        a.h.advance(c.seconds, 0.01);
        EXPECT_EQ(a.sound().plays() > 0, c.flashed);
    }
}

TEST(AmbientEffects, AlwaysOnBeamScrollsAtFullWidthWithoutSound) {
    Ambient a("0", "2", "-1");
    a.h.step(1, 0.01);
    for (int i = 0; i < 500; ++i) {
        a.h.step(1, 0.01);
        ASSERT_TRUE(a.beamObject().activeSelf());
        ASSERT_TRUE(a.emitting());
    }
    EXPECT_TRUE(near(a.beamObject().transform().localScale(), {2, 5, 2}));
    EXPECT_FLOAT_EQ(a.beam().clock(), 2.35f);
    EXPECT_EQ(a.sound().plays(), 0);
    // 500 scrolling frames of 2 x 0.01: 10 whole turns, kept below 1.
    float y = a.renderer().textureOffset.y;
    EXPECT_GE(y, 0);
    EXPECT_LT(y, 1);
    EXPECT_TRUE(std::fabs(y) < 1e-3f || std::fabs(y - 1) < 1e-3f) << y;
}

TEST(AmbientEffects, TextureOffsetKeepsTheSignOfTheDividend) {
    struct Case {
        float from, step, want;
    };
    const Case cases[] = {{-0.95f, -0.1f, -0.05f}, {0.95f, 0.1f, 0.05f}, {-0.2f, 0.1f, -0.1f},
                          {0.3f, 0.2f, 0.5f},      {-0.5f, -0.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Ambient a;
        a.h.step(1, 0.05);  // dt 0.05 with animationSpeed 2: a step of 0.1 x multiplier
        Beam& b = a.beam();
        b.yMultiplier = c.step / 0.1f;
        b.xMultiplier = -b.yMultiplier;
        a.renderer().textureOffset = {c.from, c.from, 0};
        b.scrollMaterial();
        EXPECT_NEAR(a.renderer().textureOffset.y, c.want, 1e-5f);
        EXPECT_NEAR(a.renderer().textureOffset.x, std::fmod(c.from - c.step, 1.0f), 1e-5f);
    }
}

TEST(AmbientEffects, BeamWithoutItsChildStillRunsItsClock) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(R"({"objects": [{"name": "BeamRig", "components": [{"class": "Beam", "particles": [null]},
      {"class": "SoundEmitter"}], "children": [{"name": "Ray"}]}]})"),
              "");
    h.step(350, 0.01);
    auto* b = h.at<Beam>("/BeamRig");
    EXPECT_EQ(b->beamObject(), nullptr);
    EXPECT_LT(b->clock(), 1);  // reset at 5.4
    EXPECT_TRUE(h.path("/BeamRig/Ray")->activeSelf());
}
