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

namespace {

// The course with a steel rail along its right side (inner face at x 4.75)
// and, when asked, a concrete wall across the track just past the fail zone.
std::string courseWithRail(bool wall = false) {
    std::string text = courseText();
    const std::string head = "{\"objects\": [";
    text.insert(text.find(head) + head.size(), R"(
  {"name": "Rail", "position": [5, 0.5, 60], "components": [{"class": "Collider", "size": [0.5, 1, 120]},
    {"class": "Renderable", "size": [0.5, 1, 120], "material": "rail"}]},)" +
                                                   std::string(wall ? R"(
  {"name": "Wall", "position": [0, 1.5, 103], "components": [{"class": "Collider", "size": [24, 3, 1]},
    {"class": "Renderable", "size": [24, 3, 1], "material": "concrete"}]},)" : ""));
    return text;
}

// The loudest 10 ms of a mix.
double peak10ms(const std::vector<float>& s, int rate) {
    const size_t w = size_t(rate / 100) * 2;
    double best = 0;
    for (size_t at = 0; at + w <= s.size(); at += w / 2)
        best = std::max(best, rms(std::vector<float>(s.begin() + long(at), s.begin() + long(at + w))));
    return best;
}

bool touching(rw::RigidBody& rb, const std::string& name) {
    for (const rw::BodyContact& c : rb.contacts())
        if (c.other && c.other->name() == name) return true;
    return false;
}

}  // namespace

TEST(CarSounds, ARailHitIsATransientByItsImpulseAndSlidingAlongItScrapes) {
    struct Hit {
        float heading;  // degrees from along the rail towards it, at 16 m/s
        double peak = 0, before = 0, bright = 0;
        float scrape = 0;
    };
    Hit hits[] = {{4}, {25}};
    for (Hit& k : hits) {
        Course c({}, heard(), courseWithRail());
        // Its front corner 0.3 m from the rail.
        const float rad = k.heading * 3.14159265f / 180;
        const float x = 4.75f - 0.9f * std::cos(rad) - 2.1f * std::sin(rad) - 0.3f;
        c.car().transform().setPose({x, 0.75f, 20}, rw::Quat::euler({0, k.heading, 0}));
        c.h.step(30);
        k.before = peak10ms(listen(c.h, 30), rate(c.h));  // the half second before
        c.body().setVelocity({16 * std::sin(rad), 0, 16 * std::cos(rad)});
        c.engine().audio().takeRendered();
        int frames = 0;
        while (!touching(c.body(), "Rail") && frames++ < 60) c.h.step(1);
        ASSERT_LT(frames, 60) << "the car reaches the rail";
        c.h.step(6);
        const std::vector<float> hit = c.engine().audio().takeRendered();  // the approach and the hit
        k.peak = peak10ms(hit, rate(c.h));
        k.bright = highBand(hit) / std::max(1e-9, rms(hit));
        k.scrape = loudest(c.h, "rail_scrape", 10);
    }
    EXPECT_GT(hits[0].peak, hits[0].before * 2) << "a small knock stands out of the idle";
    EXPECT_GT(hits[1].peak, hits[1].before * 5) << "a hit is well above the half second before it";
    EXPECT_GT(hits[1].peak, hits[0].peak * 2) << "louder with the impulse";
    EXPECT_GT(hits[1].bright, hits[0].bright * 2) << "brighter with the impulse";
    EXPECT_GT(hits[1].scrape, 0.15f) << "sliding along the rail at 16 m/s";
}

TEST(CarSounds, TheCrashThatEndsARunIsHeardThroughTheMuteThenTheWorldIsSilent) {
    // Into the fail zone at 72 km/h, with and without a wall just past it:
    // the fail's own cue sounds in both.
    double crash[2] = {};
    for (int wall = 0; wall < 2; ++wall) {
        Course c({}, heard(), courseWithRail(wall));
        c.place(92, 20);
        c.object("/DriveCam").transform().setPosition({0, 4, 84});  // the chase camera behind it
        c.engine().audio().takeRendered();
        int frames = 0;
        while (c.engine().listenerVolume() > 0 && frames++ < 60) c.h.step(1);
        ASSERT_LT(frames, 60) << "the fail zone mutes the world";
        if (!wall) c.body().setVelocity({});  // no finish for the car that meets no wall
        crash[wall] = highBand(listen(c.h, 20));
        bool outlasting = false;
        for (const rw::VoiceState& v : c.engine().audio().voices()) outlasting = outlasting || v.outlastingMute;
        EXPECT_EQ(outlasting, wall == 1) << "the crash plays on through the mute";
        c.h.step(150);
        EXPECT_LT(rms(listen(c.h, 20)), 1e-4) << "then the world is silent";
    }
    EXPECT_GT(crash[1], crash[0] * 2) << "the crash's smash is heard over the fail's cue";
}
