#include "menu/menu_sounds.h"

#include <cmath>

#include "engine/audio/sound_mixer.h"
#include "engine/audio/synth.h"

namespace {
using rw::synth::Samples;
using rw::synth::Wave;
// Half the usual rate: the loop is filtered below 5 kHz anyway, and it is
// made in the menu's first frame, so it should be quick to make.
constexpr int kRate = rw::SoundMixer::kClipRate / 2;
constexpr float kBeat = 0.5f;  // 120 beats a minute
constexpr int kBars = 4;       // four bars of four beats: an 8 s loop

float note(int midi) { return 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f); }
}  // namespace

namespace menu_sounds {

const char* musicLoop(rw::SoundMixer& m) {
    m.ensureClip("menu_music", [] {
        // C, A minor, F, G: a bass on the beats, a soft pad holding the
        // chord and a plucked arpeggio in eighths over it.
        struct Chord {
            int root;
            int third, fifth;
        };
        const Chord chords[kBars] = {{48, 52, 55}, {45, 48, 52}, {41, 45, 48}, {43, 47, 50}};
        const float bar = 4 * kBeat;
        Samples s = rw::synth::silence(bar * kBars, kRate);
        for (int b = 0; b < kBars; ++b) {
            const Chord& c = chords[b];
            const float t0 = bar * float(b);
            for (int beat = 0; beat < 4; ++beat)
                rw::synth::addTone(s, kRate, {.start = t0 + kBeat * float(beat), .seconds = kBeat * 0.9f,
                                              .freq = note(c.root - 12 + (beat % 2 ? 7 : 0)), .amp = 0.35f,
                                              .wave = Wave::Triangle, .attack = 0.01f, .release = 0.15f});
            for (int n : {c.root + 12, c.third + 12, c.fifth + 12})
                rw::synth::addTone(s, kRate, {.start = t0, .seconds = bar, .freq = note(n), .amp = 0.07f,
                                              .wave = Wave::Saw, .attack = 0.3f, .release = 0.4f});
            const int arp[8] = {c.root, c.third, c.fifth, c.root + 12, c.fifth, c.third, c.fifth, c.root + 12};
            for (int i = 0; i < 8; ++i)
                rw::synth::addTone(s, kRate, {.start = t0 + kBeat * 0.5f * float(i), .seconds = 0.3f,
                                              .freq = note(arp[i] + 24), .amp = 0.18f, .attack = 0.003f,
                                              .release = 0.1f, .decay = true});
        }
        s.resize(size_t(bar * kBars * float(kRate)));  // the last notes' tails stop at the loop's end
        rw::synth::lowPass(s, kRate, 5000);
        rw::synth::normalize(s, 0.6f);
        return s;
    }, kRate);
    return "menu_music";
}

}  // namespace menu_sounds
