/*
 * Builds and shapes sounds as plain arrays of float samples. Generators make a new buffer or add
 * into one, growing it when the sound runs past its end; filters, fades and loops then rework a
 * buffer in place. Nothing is kept between calls, so each filter starts from silence and the
 * caller passes the sample rate wherever time or frequency matters. Sums are not limited to -1..1
 * on the way; scaling to a peak is a separate step.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rw::synth {

namespace {
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// The correction that rounds off a jump of a saw or square wave within one
// sample (a polynomial band-limited step), so high notes do not alias.
float blep(float t, float dt) {
    // `t` is the phase in 0..1 and `dt` its advance per sample. At t = 0 the result is -1, which
    // lifts a saw from -1 to 0, midway through its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

float bandLimited(Wave w, float phase, float dt) {
    switch (w) {
        case Wave::Saw: return wave(w, phase) - blep(phase, dt);
        // A square jumps twice a cycle, up at 0 and down at 0.5, so the second correction takes
        // the phase shifted by half a cycle and the opposite sign.
        case Wave::Square: {
            const float half = phase + 0.5f - std::floor(phase + 0.5f);
            return wave(w, phase) + blep(phase, dt) - blep(half, dt);
        }
        default: return wave(w, phase);
    }
}
}

// The floor wraps negative phases too: -0.25 becomes 0.75. The last case is a triangle, rising
// from -1 to 1 at half a cycle and falling back.
float wave(Wave w, float phase) {
    phase -= std::floor(phase);
    switch (w) {
        case Wave::Sine: return std::sin(kTwoPi * phase);
        case Wave::Saw: return 2 * phase - 1;
        case Wave::Square: return phase < 0.5f ? 1.0f : -1.0f;
        default: return phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
    }
}

Samples silence(float seconds, int rate) { return Samples(size_t(std::max(0.0f, seconds) * float(rate)), 0.0f); }

// Adds to what `out` already holds, so tones can overlap into chords. A freqEnd of 0 or less keeps
// the pitch steady.
void addTone(Samples& out, int rate, const Tone& t) {
    const size_t first = size_t(std::max(0.0f, t.start) * float(rate));
    const size_t n = size_t(std::max(0.0f, t.seconds) * float(rate));
    if (out.size() < first + n) out.resize(first + n, 0.0f);
    const float end = t.freqEnd > 0 ? t.freqEnd : t.freq;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float u = float(i) / float(n);
        const float f = t.freq + (end - t.freq) * u;
        const float sec = float(i) / float(rate);
        float env = 1;
        if (t.attack > 0) env = std::min(env, sec / t.attack);
        if (t.release > 0) env = std::min(env, (t.seconds - sec) / t.release);
        // Falls to e^-4, about 0.018, by the end, whatever the tone's length.
        if (t.decay) env *= std::exp(-4.0f * u);
        out[first + i] += t.amp * std::max(0.0f, env) * bandLimited(t.wave, float(phase), f / float(rate));
        // The phase is summed step by step because the frequency may glide; multiplying the
        // current frequency by the time would give the wrong pitch. Wrapping keeps it in the range
        // blep() needs.
        phase += double(f) / double(rate);
        phase -= std::floor(phase);
    }
}

Samples noise(float seconds, int rate, uint32_t seed) {
    Samples s(size_t(std::max(0.0f, seconds) * float(rate)));
    uint32_t x = seed * 2654435761u + 0x9E3779B9u;
    for (float& v : s) {
        // xorshift32: cheap, and the same sound on every machine.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = float(x) / float(UINT32_MAX) * 2 - 1;
    }
    return s;
}

void lowPass(Samples& s, int rate, float cutoffHz) {
    // The share of the gap to the input closed per sample: 1000 Hz at a rate of 44100 gives about
    // 0.13.
    const float a = 1 - std::exp(-kTwoPi * cutoffHz / float(rate));
    float y = 0;
    for (float& v : s) v = y += a * (v - y);
}

void highPass(Samples& s, int rate, float cutoffHz) {
    const float a = 1 - std::exp(-kTwoPi * cutoffHz / float(rate));
    float low = 0;
    for (float& v : s) {
        // `low` follows the slow part of the signal; taking it away leaves the fast part.
        low += a * (v - low);
        v -= low;
    }
}

namespace {
enum class Biquad { Low, High, Band };

// A second-order section after the usual analogue prototypes, bilinear
// transformed; run in direct form I.
void biquad(Samples& s, int rate, float hz, float q, Biquad kind) {
    // Kept below half the rate, where sin(w) would reach 0 and leave the filter without damping.
    const float f = std::clamp(hz, 1.0f, 0.49f * float(rate));
    const float w = kTwoPi * f / float(rate);
    const float alpha = std::sin(w) / (2 * std::max(q, 0.05f));
    const float c = std::cos(w);
    float b0, b1, b2;
    switch (kind) {
        case Biquad::Low: b0 = b2 = (1 - c) / 2, b1 = 1 - c; break;
        case Biquad::High: b0 = b2 = (1 + c) / 2, b1 = -(1 + c); break;
        default: b0 = alpha, b1 = 0, b2 = -alpha; break;
    }
    const float a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
    b0 /= a0, b1 /= a0, b2 /= a0;
    const float na1 = a1 / a0, na2 = a2 / a0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : s) {
        const float y = b0 * v + b1 * x1 + b2 * x2 - na1 * y1 - na2 * y2;
        // The older values move first; setting x1 before x2 would lose a sample of history.
        x2 = x1, x1 = v, y2 = y1, y1 = y;
        v = y;
    }
}
}  // namespace

void lowPass2(Samples& s, int rate, float hz, float q) { biquad(s, rate, hz, q, Biquad::Low); }
void highPass2(Samples& s, int rate, float hz, float q) { biquad(s, rate, hz, q, Biquad::High); }
void bandPass(Samples& s, int rate, float hz, float q) { biquad(s, rate, hz, q, Biquad::Band); }

void fade(Samples& s, int rate, float in, float out) {
    // Each length is capped at the buffer's, so the indices stay inside it; where the two fades
    // overlap, their factors multiply.
    const size_t nIn = std::min(s.size(), size_t(in * float(rate)));
    const size_t nOut = std::min(s.size(), size_t(out * float(rate)));
    for (size_t i = 0; i < nIn; ++i) s[i] *= float(i) / float(nIn);
    for (size_t i = 0; i < nOut; ++i) s[s.size() - 1 - i] *= float(i) / float(nOut);
}

// After `tau` seconds the level is down to 1/e, about 0.37.
void decay(Samples& s, int rate, float tau) {
    for (size_t i = 0; i < s.size(); ++i) s[i] *= std::exp(-float(i) / float(rate) / tau);
}

void normalize(Samples& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // Silence is left as it is, which avoids dividing by 0.
    if (m > 0)
        for (float& v : s) v *= peak / m;
}

void mixInto(Samples& out, const Samples& in, int rate, float at, float gain) {
    const size_t first = size_t(std::max(0.0f, at) * float(rate));
    if (out.size() < first + in.size()) out.resize(first + in.size(), 0.0f);
    for (size_t i = 0; i < in.size(); ++i) out[first + i] += in[i] * gain;
}

// Blends the tail into the head, then cuts the tail off. With 1000 samples and a blend of 100, 900
// are kept and sample 0 becomes the old sample 900, which followed 899, now the last one, so the
// repeat has no jump. The cap at half the length keeps head and tail from overlapping.
void makeLoop(Samples& s, int rate, float seconds) {
    const size_t n = std::min(s.size() / 2, size_t(seconds * float(rate)));
    if (n == 0) return;
    const size_t keep = s.size() - n;
    for (size_t i = 0; i < n; ++i) {
        const float u = float(i) / float(n);
        s[i] = s[i] * u + s[keep + i] * (1 - u);
    }
    s.resize(keep);
}

}  // namespace rw::synth
