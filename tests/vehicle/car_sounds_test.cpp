// The car as a player hears it, rendered through the loopback device: the
// engine note's measured frequency follows the revs, pause silences the
// world, a nitro pickup is heard when taken.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/audio/sound_mixer.h"
#include "engine/log.h"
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

TEST(CarSounds, EngineNoteFollowsTheRevsOverAWideRange) {
    Course c({}, heard());
    ASSERT_EQ(c.engine().audio().output(), rw::AudioOutput::Loopback);
    const CarVoice& voice = c.controller().sounds().voice();
    struct Heard {
        float rpm;
        double hz;
    };
    std::vector<Heard> samples;
    c.h.step(30);
    // Searched around the firing rate: the cycle's slower beats (one
    // cylinder a little stronger than the next) are not the note.
    auto note = [&](const std::vector<float>& s, float rpm) {
        const float f = firingHz(voice, rpm);
        return fundamentalHz(s, rate(c.h), 0.7 * f, 1.45 * f);
    };
    samples.push_back({c.controller().sounds().rpm(), note(listen(c.h, 15), c.controller().sounds().rpm())});
    c.controller().setInput(1, 0, 0, false);
    for (int i = 0; i < 6; ++i) {
        c.h.step(10);
        // The revs move while we listen: take their mean over the frames.
        c.engine().audio().takeRendered();
        float rpm = 0;
        for (int f = 0; f < 5; ++f) {
            c.h.step(1);
            rpm += c.controller().sounds().rpm() / 5;
        }
        samples.push_back({rpm, note(c.engine().audio().takeRendered(), rpm)});
    }
    // The note's fundamental is the firing rate: cylinders x rpm / 120.
    for (const Heard& s : samples)
        EXPECT_NEAR(s.hz, firingHz(voice, s.rpm), firingHz(voice, s.rpm) * 0.06) << s.rpm << " rpm";
    EXPECT_NEAR(samples.front().rpm, voice.idleRpm, 0.03f * voice.redlineRpm) << "idle";
    const Heard& top = *std::max_element(samples.begin(), samples.end(),
                                         [](const Heard& a, const Heard& b) { return a.rpm < b.rpm; });
    EXPECT_GT(top.rpm, 0.5f * voice.redlineRpm);
    EXPECT_GT(top.hz, samples.front().hz * 3) << "full throttle against idle";
    // Flat out at the top speed in the top gear: the limiter cuts in and
    // out just under the redline.
    c.place(20, c.controller().topSpeed / 3.6f);
    c.h.step(20);
    float lo = 1e9f, hi = 0;
    for (int f = 0; f < 12; ++f) {
        c.h.step(1);
        lo = std::min(lo, c.controller().sounds().rpm());
        hi = std::max(hi, c.controller().sounds().rpm());
    }
    EXPECT_LE(hi, voice.redlineRpm + 1);
    EXPECT_GT(hi, voice.redlineRpm * 0.97f);
    EXPECT_LT(lo, hi * 0.975f) << "the limiter's stutter";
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

namespace {

// The loudness of the mix's energy above `hz`.
double above(const std::vector<float>& s, int rate, double hz) { return rms(s) * std::sqrt(shareAbove(s, rate, hz)); }

}  // namespace

TEST(CarSounds, TheEngineHasHighsThatRiseWithThrottle) {
    // At 80 km/h in gear, on the throttle and then off it: the revs stay
    // with the road speed, but on it the firing pulses are harder and the
    // intake roars.
    Course c({}, heard());
    c.place(0, 22);
    c.controller().setInput(1, 0, 0, false);
    c.h.step(20);
    const std::vector<float> on = listen(c.h, 12);
    const float revsOn = c.controller().sounds().revs();
    c.controller().setInput(0, 0, 0, false);
    c.h.step(6);
    const std::vector<float> off = listen(c.h, 12);
    EXPECT_NEAR(c.controller().sounds().revs(), revsOn, 0.1f) << "the same revs";
    const int r = rate(c.h);
    EXPECT_GT(shareAbove(on, r, 1000), 0.03) << "a growl, not a hum";
    EXPECT_GT(above(on, r, 1000), above(off, r, 1000) * 1.6) << "the highs rise with throttle";
    EXPECT_GT(shareAbove(on, r, 250), 0.25) << "heard through small speakers";
}

TEST(CarSounds, TheTenCarsSoundApart) {
    // Each car's on-throttle note at 4500 rpm: its firing rate, and how
    // its energy spreads over the bands.
    struct Heard {
        const char* layout;
        double hz, above250, above1k, above3k;
        Induction induction;
    };
    std::vector<Heard> cars;
    for (int i = 0; i < 10; ++i) {
        rw::Log log;
        rw::SoundMixer m(log);
        ASSERT_TRUE(m.openLoopback());
        const CarVoice v = carVoiceFor("Car" + std::to_string(i));
        m.play(vehicle_sounds::engineLoop(m, v, vehicle_sounds::EngineLayer::OnHigh), {.loop = true, .positional = false});
        for (int f = 0; f < 20; ++f) m.update(1.0 / 60, 1, 1);
        const std::vector<float> s = m.takeRendered();
        const int r = m.outputRate();
        cars.push_back({v.layout, firingHz(v, vehicle_sounds::kHighRpm), shareAbove(s, r, 250), shareAbove(s, r, 1000),
                        shareAbove(s, r, 3000), v.induction});
        const double f = cars.back().hz;
        // (Uneven headers blur the period a little.)
        EXPECT_NEAR(fundamentalHz(s, r, 0.7 * f, 1.45 * f), f, f * 0.06) << v.layout;
        EXPECT_GT(cars.back().above1k, 0.02) << v.layout;
    }
    auto apart = [](double a, double b) { return std::fabs(a - b) > 0.2 * std::max(a, b); };
    for (size_t i = 0; i < cars.size(); ++i)
        for (size_t j = i + 1; j < cars.size(); ++j) {
            const Heard &a = cars[i], &b = cars[j];
            EXPECT_TRUE(apart(a.hz, b.hz) || a.induction != b.induction || apart(a.above250, b.above250) ||
                        apart(a.above1k, b.above1k) || apart(a.above3k, b.above3k))
                << a.layout << " and " << b.layout << " sound alike";
        }
}

TEST(CarSounds, SquealRisesWithTheSlipAngle) {
    // Sliding at 15 m/s at a growing angle to where the car points: the
    // tyres' partials between 0.6 and 3 kHz grow.
    const float angles[] = {0, 8, 14, 30};
    double band[4] = {};
    for (int i = 0; i < 4; ++i) {
        Course c({}, heard());
        c.place(20);
        c.h.step(10);
        // Held in the slide (the tyres' grip would soon straighten it).
        const float rad = angles[i] * 3.14159265f / 180;
        c.engine().audio().takeRendered();
        for (int f = 0; f < 12; ++f) {
            c.body().setVelocity({15 * std::sin(rad), 0, 15 * std::cos(rad)});
            c.h.step(1);
        }
        std::vector<float> s = c.engine().audio().takeRendered();
        band[i] = above(s, rate(c.h), 600) - above(s, rate(c.h), 3000);
        if (i > 0) {
            EXPECT_GT(band[i], band[i - 1] * 1.15) << angles[i] << " degrees against " << angles[i - 1];
        }
    }
    EXPECT_GT(band[3], band[0] * 4) << "a slide against rolling straight";
}

TEST(CarSounds, WindAndRoadRiseWithSpeed) {
    const float speeds[] = {40, 90, 160};  // km/h
    float wind[3] = {}, road[3] = {};
    for (int i = 0; i < 3; ++i) {
        Course c;
        c.place(0, speeds[i] / 3.6f);
        wind[i] = loudest(c.h, "wind", 10);
        road[i] = loudest(c.h, "road_roar", 10);
        if (i > 0) {
            EXPECT_GT(wind[i], wind[i - 1] * 1.5f) << speeds[i] << " km/h";
            EXPECT_GT(road[i], road[i - 1] * 1.3f) << speeds[i] << " km/h";
        }
    }
}

TEST(CarSounds, GravelAndGrassSoundUnlikeTarmac) {
    struct Case {
        const char* material;
        const char* rolling;  // the loop heard rolling on it, or nullptr
        bool road;            // the tarmac's roar
    };
    const Case cases[] = {{"asphalt", nullptr, true}, {"sand", "gravel_crunch", false}, {"grass", "grass_swish", false}};
    const std::string plain = R"("size": [24, 1, 300]}]},)";
    std::vector<float> heardOn[3];
    for (int i = 0; i < 3; ++i) {
        const Case& k = cases[i];
        std::string text = courseText();
        const size_t at = text.find(plain);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, plain.size(), std::string(R"("size": [24, 1, 300]}, {"class": "Renderable", "size": [24, 1, 300], "material": ")") +
                                           k.material + R"("}]},)");
        Course c({}, heard(), text);
        c.place(0, 20);
        c.h.step(15);
        EXPECT_EQ(loudest(c.h, "road_roar", 5) > 0, k.road) << k.material;
        for (const char* loop : {"gravel_crunch", "grass_swish"})
            EXPECT_EQ(loudest(c.h, loop, 5) > 0.05f, k.rolling && std::string(k.rolling) == loop) << k.material << " " << loop;
        heardOn[i] = listen(c.h, 10);
    }
    // Heard, too: gravel crackles brighter than tarmac, grass is duller.
    const int r = 44100;
    EXPECT_GT(shareAbove(heardOn[1], r, 2000), shareAbove(heardOn[0], r, 2000) * 1.2);
    EXPECT_LT(shareAbove(heardOn[2], r, 2000), shareAbove(heardOn[1], r, 2000));
}

TEST(CarSounds, TurbosSpoolAndBlowOffAndSuperchargersWhineWithTheRevs) {
    struct Case {
        int car;
        const char* whine;
        bool blowOff;
    };
    const Case cases[] = {{1, "turbo_whine", true}, {4, "supercharger_whine", false}, {0, nullptr, false}};
    for (const Case& k : cases) {
        const std::string name = "Car" + std::to_string(k.car);
        // The course's car under another model's name (its voice comes
        // from the name).
        std::string text = courseText();
        for (const std::string& from : {std::string(R"("name": "Car")"), std::string("\"/Car/"), std::string("\"/Car\"")}) {
            std::string to = from;
            to.replace(to.find("Car"), 3, name);
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        }
        Course c({}, heard(), text);
        rw::SceneObject& car = *c.h.path("/" + name);
        auto* ctl = car.component<StuntCarController>();
        car.transform().setPose({0, 0.75f, 0}, rw::Quat::euler({0, 0, 0}));
        car.component<rw::RigidBody>()->setVelocity({0, 0, 12});
        ctl->setInput(1, 0, 0, false);
        const float early = loudest(c.h, k.whine ? k.whine : "turbo_whine", 8);
        const float spooled = loudest(c.h, k.whine ? k.whine : "turbo_whine", 60);
        ctl->setInput(0, 0, 0, false);
        const float dump = loudest(c.h, "turbo_blowoff", 10);
        if (!k.whine) {
            EXPECT_EQ(spooled, 0) << name << " breathes without help";
            EXPECT_EQ(loudest(c.h, "supercharger_whine", 10), 0);
            continue;
        }
        EXPECT_GT(spooled, 0.05f) << name;
        EXPECT_GT(spooled, early * 1.5f) << name << ": rising with the spool and the revs";
        EXPECT_EQ(dump > 0, k.blowOff) << name;
    }
}

TEST(CarSounds, SomethingCloseAtTheRoadsideWhooshesByAtSpeed) {
    // A post 1.5 m right of the car's side, passed at 30 km/h and at 100.
    const float speeds[] = {30 / 3.6f, 100 / 3.6f};
    for (int i = 0; i < 2; ++i) {
        std::string text = courseText();
        const std::string head = "{\"objects\": [";
        text.insert(text.find(head) + head.size(), R"(
  {"name": "Post", "position": [3.5, 1, 40], "components": [{"class": "Collider", "size": [0.3, 2, 0.3]}]},)");
        Course c({}, {}, text);
        c.place(25, speeds[i]);
        c.controller().setInput(0.3f, 0, 0, false);
        EXPECT_EQ(loudest(c.h, "pass_whoosh", 90) > 0, i == 1) << speeds[i] * 3.6f << " km/h";
    }
}

TEST(CarSounds, EachThingCloseAtTheRoadsideWhooshesOnceWhereverItFallsBetweenLooks) {
    // At 100 km/h a 0.3 m post is beside the car for under a frame: it is
    // heard wherever it stands along the way (eight places across 5.3 m,
    // most of the 5.6 m driven from one look to the next) and at either
    // side. Close is 1.2 to 5.2 m out from the car's middle
    // (the car is 1.8 m wide); a wall along the road whooshes once, at its
    // start. Neither the car's own body in a fast spin nor a post between
    // where it was and where it is put (not driven) is heard.
    struct Case {
        float x, z, length;
        int whooshes;
        float spin = 0;      // rad/s about the vertical
        float putAt = 0;     // z the car is put at after 20 frames, or 0
    };
    const Case cases[] = {
        {3.5f, 40, 0.3f, 1},     {3.5f, 40.37f, 0.3f, 1},  {3.5f, 40.74f, 0.3f, 1}, {3.5f, 41.11f, 0.3f, 1},
        {3.5f, 41.48f, 0.3f, 1}, {3.5f, 42.9f, 0.3f, 1},  {3.5f, 44.1f, 0.3f, 1},  {3.5f, 45.3f, 0.3f, 1},
        {-3.5f, 40.74f, 0.3f, 1},                                                    // the other side
        {5.25f, 41.11f, 0.3f, 1}, {5.45f, 41.11f, 0.3f, 0},                          // the reach's end, past it
        {3.5f, 50, 20, 1},                                                           // a wall along the way
        {60, 40, 0.3f, 0, 10},   {3.5f, 45, 0.3f, 0, 0, 60},                         // spinning; put past it
    };
    for (const Case& k : cases) {
        std::string text = courseText();
        const std::string head = "{\"objects\": [";
        text.insert(text.find(head) + head.size(),
                    "{\"name\": \"Post\", \"position\": [" + std::to_string(k.x) + ", 1, " + std::to_string(k.z) +
                        "], \"components\": [{\"class\": \"Collider\", \"size\": [0.3, 2, " +
                        std::to_string(k.length) + "]}]},");
        Course c({}, {}, text);
        c.place(25, 100 / 3.6f);
        c.body().setAngularVelocity({0, k.spin, 0});
        c.controller().setInput(0.3f, 0, 0, false);
        std::set<uint64_t> heard;
        for (int f = 0; f < 90; ++f) {
            if (f == 20 && k.putAt > 0) c.place(k.putAt, 100 / 3.6f);
            c.h.step(1);
            for (const rw::VoiceState& v : c.engine().audio().voices())
                if (v.clip == "pass_whoosh") heard.insert(v.serial);
        }
        EXPECT_EQ(int(heard.size()), k.whooshes)
            << "x " << k.x << ", z " << k.z << ", " << k.length << " m long, spin " << k.spin << ", put at " << k.putAt;
    }
}
