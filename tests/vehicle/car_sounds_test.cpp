// The car as a player hears it, rendered through the loopback device: the
// engine note's measured frequency follows the revs, pause silences the
// world, a nitro pickup is heard when taken.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/sound_mixer.h"
#include "engine/physics/rigid_body.h"
#include "engine/transform.h"
#include "tests/gameplay/gameplay_test_support.h"
#include "tests/support/objectives_course.h"
#include "tests/support/sound_measure.h"
#include "vehicle/car_sounds.h"
#include "vehicle/vehicle_sounds.h"

namespace {

HarnessOptions heard() {
    HarnessOptions o;
    o.loopbackAudio = true;
    return o;
}

// What the next `frames` frames sound like.
std::vector<float> listen(GameHarness& h, int frames) {
    h.engine().audio().takeRendered();
    h.step(frames);
    return h.engine().audio().takeRendered();
}

int rate(GameHarness& h) { return h.engine().audio().outputRate(); }

// Loudness of the high band (the first difference weighs each frequency
// by how high it is): hiss and bursts, not the engine's low note.
double highBand(const std::vector<float>& s) {
    std::vector<float> d(s.size(), 0);
    for (size_t i = 2; i < s.size(); ++i) d[i] = s[i] - s[i - 2];
    return rms(d);
}

}  // namespace

TEST(CarSounds, EngineNoteRisesWithTheRevs) {
    Course c({}, heard());
    ASSERT_EQ(c.engine().audio().output(), rw::AudioOutput::Loopback);
    const float idleHz = vehicle_sounds::engineIdleHz(carVoiceFor("Car"));
    struct Heard {
        float revs;
        double hz;
    };
    std::vector<Heard> samples;
    c.h.step(30);
    samples.push_back({c.controller().sounds().revs(), fundamentalHz(listen(c.h, 15), rate(c.h), 50, 400)});
    c.controller().setInput(1, 0, 0, false);
    for (int i = 0; i < 6; ++i) {
        c.h.step(10);
        // The revs move while we listen: take their mean over the frames.
        c.engine().audio().takeRendered();
        float revs = 0;
        for (int f = 0; f < 5; ++f) {
            c.h.step(1);
            revs += c.controller().sounds().revs() / 5;
        }
        samples.push_back({revs, fundamentalHz(c.engine().audio().takeRendered(), rate(c.h), 50, 400)});
    }
    for (const Heard& s : samples)
        EXPECT_NEAR(s.hz, idleHz * enginePitch(s.revs), idleHz * enginePitch(s.revs) * 0.06)
            << "revs " << s.revs;
    EXPECT_LT(samples.front().revs, 0.05f) << "idle";
    const Heard& top = *std::max_element(samples.begin(), samples.end(),
                                         [](const Heard& a, const Heard& b) { return a.revs < b.revs; });
    EXPECT_GT(top.revs, 0.5f);
    EXPECT_GT(top.hz, samples.front().hz * 1.8) << "full throttle against idle";
}

TEST(CarSounds, RevsFollowTheGearbox) {
    struct Case {
        float speed;
        int gear;
        float throttle;
        bool air;
        float revs;
    };
    // Five gears up to 160 km/h: a band of 32 km/h per gear.
    const Case cases[] = {
        {0, 1, 0, false, 0},      {16, 1, 1, false, 0.5f},  {31.9f, 1, 1, false, 0.997f},
        {32, 2, 1, false, 0.35f}, {48, 2, 1, false, 0.675f}, {0, 1, 1, false, 0.3f},  // standing, throttle
        {0, 1, 1, true, 0.9f},    {20, 0, -1, false, 0.5f},                            // reverse, 40 km/h top
    };
    for (const Case& k : cases)
        EXPECT_NEAR(engineRevs(k.speed, k.gear, 5, 160, 40, k.throttle, k.air), k.revs, 0.005f)
            << k.speed << " km/h in gear " << k.gear;
}

TEST(CarSounds, PauseSilencesTheWorldAndResumeBringsItBack) {
    DrivingScene s(heard());
    s.start();
    s.press(std::string(kGarage) + "/SelectButton");
    s.press("/Canvas/MissionDialog/StartButton");
    s.h().step(30);
    EXPECT_GT(rms(listen(s.h(), 10)), 0.02) << "the idling car is heard";
    s.press("/Canvas/RcPanel/PauseButton");
    s.h().step(6);  // the button's tap is over
    EXPECT_LT(rms(listen(s.h(), 10)), 1e-4) << "paused";
    s.press("/Canvas/PausePanel/ResumeButton");
    s.h().step(1);
    EXPECT_GT(rms(listen(s.h(), 10)), 0.02) << "resumed";
}

TEST(CarSounds, NitroIsHeardWhenTaken) {
    DrivingScene s(heard());
    s.start();
    s.press(std::string(kGarage) + "/SelectButton");
    s.press("/Canvas/MissionDialog/StartButton");
    s.h().step(1);
    // Level 0 runs along +x with a nitro pickup on its last straight (its
    // volume 1.5 m over the road): start 25 m before it at 70 km/h, full
    // throttle.
    rw::SceneObject& car = s.object("/Car0");
    const rw::Vec3 pickup = s.object("/Level0/Nitro0").transform().position();
    car.transform().setPose({pickup.x - 25, pickup.y - 0.7f, pickup.z}, rw::Quat::euler({0, 90, 0}));
    car.component<rw::RigidBody>()->setVelocity({19.4f, 0, 0});
    car.component<StuntCarController>()->setInput(1, 0, 0, false);
    s.h().step(10);
    const double before = highBand(listen(s.h(), 20));
    bool taken = false;
    std::vector<float> after;
    for (int i = 0; i < 120 && !taken; ++i) {
        s.h().step(1);
        for (const rw::VoiceState& v : s.engine().audio().voices()) taken = taken || v.clip == "nitro_burst";
    }
    ASSERT_TRUE(taken) << "the car reaches the pickup";
    after = listen(s.h(), 20);
    EXPECT_GT(highBand(after), before * 3) << "the burst's hiss over the engine";
}

namespace {

// The loudest the clip's voices were over `frames` frames; 0 if none played.
float loudest(GameHarness& h, const std::string& clip, int frames) {
    float g = 0;
    for (int i = 0; i < frames; ++i) {
        h.step(1);
        for (const rw::VoiceState& v : h.engine().audio().voices())
            if (v.clip == clip) g = std::max(g, v.gain);
    }
    return g;
}

}  // namespace

TEST(CarSounds, TyresSquealWhenTheCarSlidesWindBlowsInTheAirAndLandingsThumpByTheirImpact) {
    struct Slide {
        const char* what;
        rw::Vec3 velocity;
        bool handbrake;
        bool squeal;
    };
    const Slide slides[] = {{"straight", {0, 0, 15}, false, false},
                            {"sliding sideways", {10, 0, 8}, false, true},
                            {"handbrake at speed", {0, 0, 15}, true, true}};
    for (const Slide& s : slides) {
        Course c;
        c.place(20);
        c.body().setVelocity(s.velocity);
        c.controller().setInput(0, 0, 0, false, s.handbrake);
        EXPECT_EQ(loudest(c.h, "tyre_squeal", 20) > 0.2f, s.squeal) << s.what;
    }

    struct Drop {
        float height;
        bool scrape;
    };
    const Drop drops[] = {{0.8f, false}, {7, true}};
    float thump[2] = {};
    for (int i = 0; i < 2; ++i) {
        Course c;
        c.car().transform().setPosition({0, 0.75f + drops[i].height, 20});
        if (drops[i].scrape) {
            EXPECT_GT(loudest(c.h, "wind", 30), 0.2f) << "wind in the air, even standing still";
        }
        thump[i] = loudest(c.h, "landing_thump", 90);
        c.car().transform().setPosition({0, 0.75f + drops[i].height, 20});
        c.body().setVelocity({});
        EXPECT_EQ(loudest(c.h, "scrape", 90) > 0, drops[i].scrape) << drops[i].height << " m";
    }
    EXPECT_GT(thump[0], 0.2f) << "a small drop is heard";
    EXPECT_GT(thump[1], thump[0] * 1.5f) << "a bigger drop is louder: " << thump[0] << " " << thump[1];
}
