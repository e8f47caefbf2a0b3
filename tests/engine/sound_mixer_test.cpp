// The sound mix, rendered through the loopback device and measured as a
// listener would hear it: distance, the listener volume's buses, pitch and
// the slowed world, and the mix's bookkeeping without any output.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/sound_mixer.h"
#include "engine/audio/synth.h"
#include "engine/log.h"
#include "tests/support/sound_measure.h"

namespace {

constexpr int kRate = 44100;
constexpr double kFrame = 1.0 / 60.0;

// A steady 441 Hz sine, one second, looped by the voices that want it.
std::vector<float> sine441() {
    std::vector<float> s;
    // One second holds exactly 441 cycles, so the looped end meets the start without a jump. With
    // no attack or release the level stays flat, which the level measurements rely on.
    rw::synth::addTone(s, rw::SoundMixer::kClipRate, {.start = 0, .seconds = 1, .freq = 441, .amp = 0.5f,
                                                      .attack = 0, .release = 0});
    return s;
}

// Members are initialised in the order they are declared, so log has to stay above the mixer built
// from it.
struct Mix {
    rw::Log log;
    rw::SoundMixer m{log};
    Mix() {
        // An EXPECT, because the ASSERT macros return from the function and can't be used in a
        // constructor.
        EXPECT_TRUE(m.openLoopback(kRate)) << "loopback device";
        m.addClip("tone", sine441());
    }
    // Runs `frames` frames with the given scene state; returns the mix of
    // the last half (past any start-up ramps).
    std::vector<float> run(int frames, float listenerVolume = 1, float timeScale = 1) {
        for (int i = 0; i < frames; ++i) m.update(kFrame, listenerVolume, timeScale);
        std::vector<float> all = m.takeRendered();
        // Samples come in left-right pairs, so the cut is rounded down to an even index. Seven
        // frames give 7 * 1470 = 10290 samples, whose half, 5145, becomes 5144; an odd start would
        // swap the two sides.
        return std::vector<float>(all.begin() + long(all.size() / 2 & ~size_t(1)), all.end());
    }
};

}  // namespace

TEST(SoundMixer, FarSourceIsQuieterAndASideSourceLeansToItsSide) {
    struct Case {
        rw::Vec3 at;
        const char* what;
    };
    const Case cases[] = {{{0, 0, 5}, "near, ahead"}, {{0, 0, 60}, "far, ahead"}, {{30, 0, 0}, "to the right"}};
    double level[3] = {};
    double left[3] = {}, right[3] = {};
    for (int i = 0; i < 3; ++i) {
        // A new mix for each position, so that the earlier looping voices don't add to the level.
        Mix x;
        x.m.setListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
        x.m.play("tone", {.loop = true, .position = cases[i].at});
        std::vector<float> out = x.run(20);
        level[i] = rms(out);
        left[i] = rmsLeft(out);
        right[i] = rmsRight(out);
    }
    EXPECT_GT(level[0], 0.05) << cases[0].what;
    EXPECT_LT(level[1], level[0] * 0.3) << "a source 60 m away against one 5 m away";
    // Left-handed space: +x is the listener's right.
    EXPECT_GT(right[2], left[2] * 2) << cases[2].what;
    // The margin is five per cent of the left level, so the check doesn't depend on how loud the
    // near source is.
    EXPECT_NEAR(left[0], right[0], left[0] * 0.05) << "straight ahead is centred";
}

TEST(SoundMixer, ListenerVolumeSilencesTheWorldButNotTheInterface) {
    struct Case {
        rw::SoundBus bus;
        float listener;
        float timeScale;
        bool heard;
    };
    // Listener volume 0 mutes the world and the music but not the interface, and a nearly stopped
    // time scale mutes the world without muting the interface.
    const Case cases[] = {
        {rw::SoundBus::World, 1, 1, true},       {rw::SoundBus::World, 0, 1, false},
        {rw::SoundBus::World, 1, 0.0001f, false},  // a frozen world makes no sound
        {rw::SoundBus::Interface, 0, 0.0001f, true}, {rw::SoundBus::Music, 0, 1, false},
        {rw::SoundBus::Music, 1, 1, true},
    };
    for (const Case& c : cases) {
        Mix x;
        x.m.play("tone", {.bus = c.bus, .loop = true, .positional = false});
        // A sine of amplitude 0.5 has an rms of about 0.35, so the two limits below leave a wide
        // gap between heard and silent.
        const double level = rms(x.run(12, c.listener, c.timeScale));
        if (c.heard)
            EXPECT_GT(level, 0.1) << rw::busName(c.bus) << " at listener volume " << c.listener;
        else
            EXPECT_LT(level, 1e-4) << rw::busName(c.bus) << " at listener volume " << c.listener;
    }
}

TEST(SoundMixer, PlayerVolumesScaleTheirBuses) {
    Mix full, half;
    half.m.setPlayerVolumes({.master = 0.5f, .effects = 1, .music = 1});
    for (Mix* x : {&full, &half}) x->m.play("tone", {.bus = rw::SoundBus::Interface, .loop = true});
    const double a = rms(full.run(12)), b = rms(half.run(12));
    // The ratio of two otherwise equal mixes shows the master volume alone, whatever fixed gains
    // the mixer applies to both.
    EXPECT_NEAR(b / a, 0.5, 0.05);
    Mix noMusic;
    noMusic.m.setPlayerVolumes({.master = 1, .effects = 1, .music = 0});
    noMusic.m.play("tone", {.bus = rw::SoundBus::Music, .loop = true});
    EXPECT_LT(rms(noMusic.run(12)), 1e-4);
}

TEST(SoundMixer, PitchIsHeardAsFrequencyAndTheSlowedWorldSoundsLower) {
    struct Case {
        float pitch;
        float timeScale;
        rw::SoundBus bus;
        double hz;
    };
    // In the slowed case 0.65 lies halfway between 1 and the time scale 0.3, so the world drops by
    // half the slowdown, to about 287 Hz, and not to the 132 Hz of a full one.
    const Case cases[] = {
        {1, 1, rw::SoundBus::World, 441},
        {2, 1, rw::SoundBus::World, 882},
        {1, 0.3f, rw::SoundBus::World, 441 * 0.65},     // the stunt view's slow motion
        {1, 0.3f, rw::SoundBus::Interface, 441},        // the interface keeps its pitch
    };
    for (const Case& c : cases) {
        Mix x;
        x.m.play("tone", {.bus = c.bus, .loop = true, .pitch = c.pitch, .positional = false});
        const double hz = fundamentalHz(x.run(12, 1, c.timeScale), kRate);
        EXPECT_NEAR(hz, c.hz, c.hz * 0.02) << "pitch " << c.pitch << " at time scale " << c.timeScale;
    }
}

TEST(SoundMixer, WithoutOutputVoicesEndOnTheClipsOwnClock) {
    rw::Log log;
    rw::SoundMixer m(log);
    ASSERT_EQ(m.output(), rw::AudioOutput::None);
    m.addClip("tone", sine441());
    EXPECT_EQ(m.play("missing").gen, 0u) << "an unknown clip plays nothing";
    rw::VoiceId once = m.play("tone", {.pitch = 2, .position = {1, 2, 3}});
    rw::VoiceId loop = m.play("tone", {.loop = true});
    m.update(0.4, 1, 1);
    ASSERT_EQ(m.voices().size(), 2u);
    EXPECT_EQ(m.voices()[0].clip, "tone");
    EXPECT_FLOAT_EQ(m.voices()[0].pitch, 2);
    EXPECT_EQ(m.voices()[0].position, (rw::Vec3{1, 2, 3}));
    m.update(0.2, 1, 1);  // one second of clip at pitch 2 is half a second
    EXPECT_FALSE(m.isPlaying(once));
    EXPECT_TRUE(m.isPlaying(loop));
    m.stop(loop);
    EXPECT_TRUE(m.voices().empty());
    // A stale id names nothing, even once its slot is reused.
    rw::VoiceId next = m.play("tone", {.loop = true});
    EXPECT_EQ(next.index, once.index);
    EXPECT_FALSE(m.isPlaying(once));
    m.setGain(once, 0);
    EXPECT_FLOAT_EQ(m.voices()[0].gain, 1);
    // Gain, pitch and place in one go: refused for a stale id, kept in the
    // setters' bounds for a live one.
    EXPECT_FALSE(m.adjust(once, 0.5f, 1.5f, {4, 5, 6}));
    EXPECT_FLOAT_EQ(m.voices()[0].gain, 1);
    EXPECT_TRUE(m.adjust(next, 9, 100, {4, 5, 6}));
    EXPECT_FLOAT_EQ(m.voices()[0].gain, 4);
    EXPECT_FLOAT_EQ(m.voices()[0].pitch, 8);
    EXPECT_EQ(m.voices()[0].position, (rw::Vec3{4, 5, 6}));
    EXPECT_TRUE(m.adjust(next, std::nanf(""), 0, {std::nanf(""), 0, 0}));
    EXPECT_FLOAT_EQ(m.voices()[0].gain, 0);
    EXPECT_FLOAT_EQ(m.voices()[0].pitch, 0.05f);
    EXPECT_EQ(m.voices()[0].position, (rw::Vec3{4, 5, 6})) << "a place that is not a number is not taken";
}

TEST(SoundMixer, WithoutADeviceTheGameRunsSilentlyAndSaysSoOnce) {
    rw::Log log;
    rw::SoundMixer m(log);
    const bool opened = m.openDevice();
    m.addClip("tone", sine441());
    m.play("tone", {.loop = true});
    // Several updates, so that a message repeated each frame would show as extra lines in the log.
    for (int i = 0; i < 5; ++i) m.update(kFrame, 1, 1);
    const std::vector<std::string> lines = log.since(0);
    if (opened) {
        // This machine has a sound device: it plays, and says nothing.
        EXPECT_EQ(m.output(), rw::AudioOutput::Device);
        EXPECT_TRUE(lines.empty());
    } else {
        EXPECT_EQ(m.output(), rw::AudioOutput::None);
        EXPECT_EQ(lines, std::vector<std::string>{"audio: no sound device, running silently"});
    }
    EXPECT_EQ(m.voices().size(), 1u) << "the mix is kept either way";
}

TEST(SoundMixer, AMovingSourceIsHeardHigherComingAndLowerGoingAndATeleportIsNoSpeed) {
    struct Case {
        const char* what;
        float speed;  // m/s along -z, towards the listener at the origin
        float jump;   // metres moved in one frame once, halfway
        double hz;
    };
    constexpr double c = 343.3;
    // The Doppler shift for a still listener is f * c / (c - v), which gives about 483 Hz coming
    // and 406 Hz going. Both are far outside the 4 Hz margin around 441.
    const Case cases[] = {{"coming", 30, 0, 441 * c / (c - 30)},
                          {"going", -30, 0, 441 * c / (c + 30)},
                          {"teleported", 0, -40, 441}};
    for (const Case& k : cases) {
        Mix x;
        x.m.setListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
        float z = 40;
        rw::VoiceId v = x.m.play("tone", {.loop = true, .position = {0, 0, z}});
        // The first frame gives the source a starting position, and its sound is thrown away so
        // that only the frames with movement are measured.
        x.m.update(kFrame, 1, 1);
        x.m.takeRendered();
        for (int i = 0; i < 12; ++i) {
            // At 30 m/s this is half a metre a frame. The jump of -40 moves the source from 40 m
            // to 80 m in one frame, which would be 2400 m/s if it were taken for speed.
            z -= k.speed * float(kFrame) + (i == 6 ? k.jump : 0);
            x.m.setPosition(v, {0, 0, z});
            x.m.update(kFrame, 1, 1);
        }
        std::vector<float> heard = x.m.takeRendered();
        // Drops the six frames before the jump, so the measurement begins with the frame in which
        // it happens; the even index again keeps the left-right pairs whole.
        if (k.jump != 0) heard.erase(heard.begin(), heard.begin() + long(heard.size() / 12 * 6 & ~size_t(1)));
        EXPECT_NEAR(fundamentalHz(heard, kRate), k.hz, 4) << k.what;
    }
}

TEST(SoundMixer, AShortSoundStartedUpToAMomentAfterTheMuteOutlastsItAndTheFrozenWorldStillSilencesIt) {
    // The mute comes, then the voice starts `after` seconds later; its
    // rendered level tells whether it is heard.
    struct Case {
        double after;
        bool flagged;
        bool heard;
    };
    const Case cases[] = {{-1, true, true},    // started before the mute
                          {0, true, true},     // in the frame of the mute
                          {0.375, true, true}, // at the end of the grace
                          {0.5, true, false},  // past it
                          {-1, false, false}}; // a plain world voice is muted
    for (const Case& c : cases) {
        Mix x;
        x.m.setListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
        const rw::VoiceSettings s{.loop = true, .position = {0, 0, 3}, .outlastsMute = c.flagged};
        rw::VoiceId v;
        if (c.after < 0) {
            v = x.m.play("tone", s);
            x.run(2);
        }
        // The mute, then the grace in steps of exact binary fractions.
        for (double t = 0; t < c.after; t += 0.125) x.m.update(0.125, 0, 1);
        if (c.after >= 0) v = x.m.play("tone", s);
        const double level = rms(x.run(20, 0, 1));
        EXPECT_EQ(level > 0.05, c.heard) << c.after << " s, flagged " << c.flagged << ": " << level;
        const std::vector<rw::VoiceState> now = x.m.voices();
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(now[0].outlastingMute, c.heard);
        EXPECT_EQ(rms(x.run(20, 0, 0.0001f)), 0) << "a frozen world is silent";
        x.m.stop(v);
    }
}

TEST(SoundMixer, VoicesReportTheirGainAfterTheFallOffWithDistance) {
    struct Case {
        float distance, heard;
    };
    // Full gain within 8 m, 8 / distance beyond, no further fall-off past 400 m.
    const Case cases[] = {{0, 1}, {8, 1}, {16, 0.5f}, {80, 0.1f}, {400, 0.02f}, {401, 0.02f}, {4000, 0.02f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(rw::distanceGain(c.distance), c.heard, 1e-6f) << c.distance;
        rw::Log log;
        rw::SoundMixer m(log);
        m.addClip("tone", sine441());
        m.setListener({1, 2, 3}, {0, 0, 1}, {0, 1, 0});
        m.play("tone", {.loop = true, .gain = 0.5f, .position = {1 + c.distance, 2, 3}});
        m.play("tone", {.bus = rw::SoundBus::Interface, .loop = true, .gain = 0.5f});
        m.update(kFrame, 1, 1);
        const std::vector<rw::VoiceState> v = m.voices();
        ASSERT_EQ(v.size(), 2u);
        EXPECT_NEAR(v[0].distance, c.distance, 1e-3f);
        EXPECT_FLOAT_EQ(v[0].gain, 0.5f) << "before the fall-off, as ever";
        EXPECT_NEAR(v[0].heardGain, 0.5f * c.heard, 1e-5f) << c.distance;
        EXPECT_EQ(v[1].distance, 0) << "at the listener";
        EXPECT_FLOAT_EQ(v[1].heardGain, 0.5f);
    }
    // The rendered levels keep to the reported fall-off (the output does it).
    double level[2] = {};
    for (int i = 0; i < 2; ++i) {
        Mix x;
        x.m.setListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
        x.m.play("tone", {.loop = true, .position = {0, 0, i ? 32.0f : 8.0f}});
        level[i] = rms(x.run(20));
    }
    EXPECT_NEAR(level[1] / level[0], 0.25, 0.03);
}
