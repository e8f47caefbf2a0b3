// The synth's building blocks as a listener hears them: a high saw rounded
// off at its jump (less aliasing, never more), a release that fades
// linearly to silence at the tone's end, and a voice started in the slowed
// world sounding low from its first frame.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/sound_mixer.h"
#include "engine/audio/synth.h"
#include "engine/log.h"
#include "tests/support/sound_measure.h"

namespace {

using rw::synth::Samples;
using rw::synth::Tone;
using rw::synth::Wave;

float largestStep(const Samples& s) {
    float m = 0;
    for (size_t i = 1; i < s.size(); ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
}

TEST(Synth, AHighSawIsRoundedOffAtItsJump) {
    const int rate = 48000;
    Samples saw;
    // 1/7.3 of the rate: the jump falls anywhere within a sample.
    rw::synth::addTone(saw, rate, {.seconds = 0.1f, .freq = float(rate) / 7.3f, .amp = 1, .wave = Wave::Saw,
                                   .attack = 0, .release = 0});
    // A plain saw falls by nearly 2 in one sample at each jump; the
    // rounded one spreads it over two.
    const float dt = 1 / 7.3f;
    EXPECT_LT(largestStep(saw), 2 - 2 * dt - 0.2f);
    EXPECT_GT(largestStep(saw), 0.5f);
    float peak = 0;
    for (float v : saw) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 1.05f);
}

TEST(Synth, TheReleaseFadesLinearlyToSilenceAtTheToneEnd) {
    const int rate = 1000;
    Samples s;
    // A 1 Hz square: -1 all through the tone's second half.
    rw::synth::addTone(s, rate, {.seconds = 1, .freq = 1, .amp = 1, .wave = Wave::Square, .attack = 0,
                                 .release = 0.1f});
    ASSERT_EQ(s.size(), 1000u);
    const std::pair<size_t, float> want[] = {{600, 1}, {899, 1}, {900, 1}, {950, 0.5f}, {990, 0.1f}, {999, 0.01f}};
    for (auto [i, level] : want) EXPECT_NEAR(std::fabs(s[i]), level, 1e-3) << i;
}

TEST(Synth, AVoiceStartedInTheSlowedWorldSoundsLowFromItsFirstFrame) {
    constexpr int kRate = 44100;
    constexpr double kFrame = 1.0 / 60.0;
    rw::Log log;
    rw::SoundMixer m{log};
    ASSERT_TRUE(m.openLoopback(kRate));
    Samples tone;
    rw::synth::addTone(tone, rw::SoundMixer::kClipRate, {.seconds = 1, .freq = 441, .amp = 0.5f, .attack = 0,
                                                         .release = 0});
    m.addClip("tone", tone);
    for (int i = 0; i < 6; ++i) m.update(kFrame, 1, 0.3f);  // the stunt view's slow motion
    (void)m.takeRendered();
    m.play("tone", {.loop = true, .positional = false});
    for (int i = 0; i < 3; ++i) m.update(kFrame, 1, 0.3f);
    const double hz = fundamentalHz(m.takeRendered(), kRate);
    EXPECT_NEAR(hz, 441 * 0.65, 441 * 0.65 * 0.03);
}

}  // namespace
