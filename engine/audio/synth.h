#pragma once
// Small building blocks for sounds made by code: oscillators, seeded noise,
// envelopes and one-pole filters over mono sample buffers. The game's sound
// designs are made of these; nothing here knows what a sound is for.

#include <cstdint>
#include <vector>

namespace rw::synth {

using Samples = std::vector<float>;

enum class Wave { Sine, Saw, Square, Triangle };

// One period of `w` at phase 0..1.
float wave(Wave w, float phase);

// `seconds` of silence at `rate`.
Samples silence(float seconds, int rate);

// Adds a tone from `start` for `seconds`: frequency glides from `freq` to
// `freqEnd`, amplitude `amp` under an attack/release envelope (seconds).
struct Tone {
    float start = 0, seconds = 0.2f;
    float freq = 440, freqEnd = 0;  // 0 = no glide
    float amp = 0.5f;
    Wave wave = Wave::Sine;
    float attack = 0.005f, release = 0.05f;
    bool decay = false;  // exponential decay over the tone instead of a hold
};
void addTone(Samples& out, int rate, const Tone& t);

// White noise in -1..1, the same for the same seed.
Samples noise(float seconds, int rate, uint32_t seed);

// One-pole filters, in place.
void lowPass(Samples& s, int rate, float cutoffHz);
void highPass(Samples& s, int rate, float cutoffHz);
// Two-pole filters (12 dB an octave), in place: low-pass and high-pass at
// `hz`, and a band-pass ringing at `hz` with quality `q` (a resonance:
// peak gain 1, narrower and longer ringing with a higher q).
void lowPass2(Samples& s, int rate, float hz, float q = 0.7071f);
void highPass2(Samples& s, int rate, float hz, float q = 0.7071f);
void bandPass(Samples& s, int rate, float hz, float q);

// Multiplies by a fade in and a fade out (seconds).
void fade(Samples& s, int rate, float in, float out);
// Multiplies by exp(-t / tau).
void decay(Samples& s, int rate, float tau);
// Scales so the largest magnitude is `peak`.
void normalize(Samples& s, float peak);
// out[i] += in[i] * gain, from `at` seconds, growing `out` as needed.
void mixInto(Samples& out, const Samples& in, int rate, float at, float gain);
// Cross-fades the last `seconds` into the start, so the buffer loops
// without a click (the buffer gets that much shorter).
void makeLoop(Samples& s, int rate, float seconds);

}  // namespace rw::synth
