/*
 * Builds the cues from tones and noise. Each cue function hands a name and a maker to ensure,
 * which registers the clip with the mixer and returns the name for playCue. The makers mix their
 * layers into one sample buffer and normalize last, so that the level is set on the finished sum.
 * Calling prepare early moves the cost of this synthesis away from the moment of play.
 */
#include "objectives/objective_sounds.h"

#include <cmath>
#include <functional>

#include "engine/audio/sound_mixer.h"
#include "engine/audio/synth.h"

namespace {
using rw::synth::Samples;
using rw::synth::Wave;
constexpr int kRate = rw::SoundMixer::kClipRate;

// Equal temperament around note 69 at 440 Hz: 81 gives 880 and 57 gives 220.
float note(int midi) { return 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f); }

// Returns the caller's own pointer, so the name must outlive its use; the string literals passed
// here do.
const char* ensure(rw::SoundMixer& m, const char* name, const std::function<Samples()>& make) {
    m.ensureClip(name, make);
    return name;
}
}  // namespace

namespace objective_sounds {

const char* spikeBlast(rw::SoundMixer& m) {
    return ensure(m, "spike_blast", [] {
        // A bang: a sharp crack of noise over a falling boom, with a tail of
        // rumble.
        Samples s = rw::synth::noise(1.2f, kRate, 77);
        rw::synth::lowPass(s, kRate, 2500);
        rw::synth::decay(s, kRate, 0.18f);
        // Mixed in after the filter and the decay, so the crack keeps the high frequencies that
        // the rumble under it has lost.
        Samples crack = rw::synth::noise(0.05f, kRate, 78);
        rw::synth::mixInto(s, crack, kRate, 0, 0.8f);
        rw::synth::addTone(s, kRate, {.seconds = 1.0f, .freq = 70, .freqEnd = 30, .amp = 1.0f, .attack = 0.002f,
                                      .release = 0.3f, .decay = true});
        rw::synth::normalize(s, 0.9f);
        return s;
    });
}

const char* failSting(rw::SoundMixer& m) {
    return ensure(m, "fail_sting", [] {
        // Three falling notes, the last one held and sagging: a "too bad".
        Samples s;
        const int notes[] = {67, 63, 60};  // G, E flat, C
        for (int i = 0; i < 3; ++i) {
            // Notes start 0.22 s apart but last 0.24 s, so each runs slightly into the next; the
            // last starts at 0.44 s.
            const float at = 0.22f * float(i);
            const float len = i == 2 ? 0.9f : 0.24f;
            const float f = note(notes[i]);
            // Only the last note is given an end pitch, 6 percent lower: note 60 sinks from about
            // 262 Hz to about 246.
            rw::synth::addTone(s, kRate, {.start = at, .seconds = len, .freq = f, .freqEnd = i == 2 ? f * 0.94f : 0,
                                          .amp = 0.35f, .wave = Wave::Square, .attack = 0.01f, .release = 0.2f});
            rw::synth::addTone(s, kRate, {.start = at, .seconds = len, .freq = f / 2, .amp = 0.3f,
                                          .wave = Wave::Triangle, .attack = 0.01f, .release = 0.2f});
        }
        rw::synth::lowPass(s, kRate, 2500);
        rw::synth::normalize(s, 0.7f);
        return s;
    });
}

const char* finishFanfare(rw::SoundMixer& m) {
    return ensure(m, "finish_fanfare", [] {
        // A rising major arpeggio into a held chord, brassy saws softened
        // by a filter.
        Samples s;
        const int notes[] = {60, 64, 67, 72};
        for (int i = 0; i < 4; ++i) {
            const float at = 0.13f * float(i);
            const float len = i == 3 ? 1.1f : 0.16f;
            rw::synth::addTone(s, kRate, {.start = at, .seconds = len, .freq = note(notes[i]), .amp = 0.3f,
                                          .wave = Wave::Saw, .attack = 0.015f, .release = i == 3 ? 0.5f : 0.05f});
        }
        // 0.39 s is when the fourth arpeggio note starts (3 × 0.13), so these tones and the bass
        // below join it as one chord. If the step changes, these starts must change with it.
        for (int n : {64, 67}) {
            rw::synth::addTone(s, kRate, {.start = 0.39f, .seconds = 1.1f, .freq = note(n), .amp = 0.2f,
                                          .wave = Wave::Saw, .attack = 0.02f, .release = 0.5f});
        }
        rw::synth::addTone(s, kRate, {.start = 0.39f, .seconds = 1.1f, .freq = note(48), .amp = 0.35f,
                                      .wave = Wave::Triangle, .attack = 0.02f, .release = 0.5f});
        rw::synth::lowPass(s, kRate, 3000);
        rw::synth::normalize(s, 0.75f);
        return s;
    });
}

const char* coinChime(rw::SoundMixer& m) {
    return ensure(m, "coin_chime", [] {
        // Two bright bell partials, the second a fourth above and a little
        // later: the classic coin "ding-ding".
        Samples s;
        rw::synth::addTone(s, kRate, {.seconds = 0.12f, .freq = note(83), .amp = 0.4f, .attack = 0.002f,
                                      .release = 0.03f});
        rw::synth::addTone(s, kRate, {.start = 0.07f, .seconds = 0.3f, .freq = note(88), .amp = 0.4f,
                                      .attack = 0.002f, .release = 0.1f, .decay = true});
        // A quiet overtone at 2.76 times the second note; the ratio is not a whole number, which
        // gives the ring its metallic colour.
        rw::synth::addTone(s, kRate, {.start = 0.07f, .seconds = 0.3f, .freq = note(88) * 2.76f, .amp = 0.08f,
                                      .attack = 0.002f, .release = 0.1f, .decay = true});
        rw::synth::normalize(s, 0.5f);
        return s;
    });
}

void prepare(rw::SoundMixer& m) {
    spikeBlast(m);
    failSting(m);
    finishFanfare(m);
    coinChime(m);
}

// The finish tally passes 1, 1.12 and 1.26 for its three phases, so one chime clip serves them all
// at rising pitch.
void playCue(rw::SoundMixer& m, const char* clip, float pitch) {
    m.play(clip, {.bus = rw::SoundBus::Interface, .pitch = pitch});
}

}  // namespace objective_sounds
