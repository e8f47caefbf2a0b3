#include "vehicle/vehicle_sounds.h"

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

#include "engine/audio/sound_mixer.h"
#include "engine/audio/synth.h"

namespace {
using rw::synth::Samples;
using rw::synth::Tone;
using rw::synth::Wave;
constexpr int kRate = rw::SoundMixer::kClipRate;
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr int kCars = 10;

const char* ensure(rw::SoundMixer& m, const char* name, const std::function<Samples()>& make) {
    m.ensureClip(name, make);
    return name;
}
}  // namespace

CarVoice carVoiceFor(std::string_view carName) {
    int index = 0;
    if (carName.size() > 3 && carName.substr(0, 3) == "Car")
        for (char ch : carName.substr(3)) index = index * 10 + (ch >= '0' && ch <= '9' ? ch - '0' : 0);
    else
        index = int(std::hash<std::string_view>{}(carName) % kCars);
    index %= kCars;
    // Spread the ten cars over idle notes of 55 to 75 Hz and over
    // timbres: alternate hollow and full notes, brighter with the index.
    CarVoice v;
    v.index = index;
    v.period = 800 - 27 * index;  // 55.1 Hz .. 75.5 Hz
    v.odd = index % 2 ? 0.85f : 0.45f;
    v.bright = 0.35f + 0.05f * float(index);
    v.rasp = 0.08f + 0.02f * float((index * 7) % 5);
    return v;
}

namespace vehicle_sounds {

float engineIdleHz(const CarVoice& v) { return float(kRate) / float(v.period); }

std::string engineNote(rw::SoundMixer& m, const CarVoice& v) {
    std::string name = "engine_car" + std::to_string(v.index);
    m.ensureClip(name, [&] {
        // Harmonics of the firing frequency, each cycle a little different
        // in strength (combustion is never even), with intake noise that
        // swells with each firing. A whole number of cycles, so it loops.
        const int cycles = int(0.6f * float(kRate) / float(v.period));
        Samples s(size_t(cycles * v.period));
        Samples rasp = rw::synth::noise(float(s.size()) / float(kRate) + 0.01f, kRate, uint32_t(17 + v.index));
        rw::synth::lowPass(rasp, kRate, 1800);
        // One cycle's waveform and its firing pulse, worked out once.
        std::vector<float> cycle(size_t(v.period)), pulse(size_t(v.period));
        for (int i = 0; i < v.period; ++i) {
            const float ph = float(i) / float(v.period);
            float x = 0, w = 1;
            for (int h = 1; h <= 8; ++h, w *= v.bright) x += w * (h % 2 ? 1.0f : 1.0f - v.odd) * std::sin(kTwoPi * float(h) * ph);
            cycle[size_t(i)] = x;
            pulse[size_t(i)] = 4 * v.rasp * std::exp(-6.0f * ph);
        }
        uint32_t jitter = uint32_t(v.index * 977 + 3);
        for (int c = 0; c < cycles; ++c) {
            jitter = jitter * 1664525u + 1013904223u;
            const float strength = 0.85f + 0.15f * float(jitter >> 8) / float(1u << 24);
            for (int i = 0; i < v.period; ++i) {
                const size_t at = size_t(c * v.period + i);
                s[at] = strength * cycle[size_t(i)] + pulse[size_t(i)] * rasp[at];
            }
        }
        rw::synth::normalize(s, 0.8f);
        return s;
    });
    return name;
}

const char* tyreSqueal(rw::SoundMixer& m) {
    return ensure(m, "tyre_squeal", [] {
        // A rubbery whistle wobbling around 950 Hz over band-limited hiss.
        Samples s = rw::synth::noise(1.0f, kRate, 5);
        rw::synth::highPass(s, kRate, 1200);
        rw::synth::lowPass(s, kRate, 4000);
        double phase = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const float t = float(i) / float(kRate);
            const float f = 950 + 60 * std::sin(kTwoPi * 6 * t) + 25 * std::sin(kTwoPi * 11 * t);
            phase += double(f) / kRate;
            s[i] = 0.35f * s[i] + 0.6f * std::sin(kTwoPi * float(phase - std::floor(phase)));
        }
        rw::synth::makeLoop(s, kRate, 0.1f);
        rw::synth::normalize(s, 0.6f);
        return s;
    });
}

const char* wind(rw::SoundMixer& m) {
    return ensure(m, "wind", [] {
        // Low rushing noise with a slow gusting swell.
        Samples s = rw::synth::noise(2.2f, kRate, 9);
        rw::synth::lowPass(s, kRate, 500);
        rw::synth::lowPass(s, kRate, 900);
        rw::synth::highPass(s, kRate, 60);
        for (size_t i = 0; i < s.size(); ++i) {
            const float t = float(i) / float(kRate);
            s[i] *= 0.75f + 0.25f * std::sin(kTwoPi * 0.5f * t);
        }
        rw::synth::makeLoop(s, kRate, 0.2f);
        rw::synth::normalize(s, 0.7f);
        return s;
    });
}

const char* landingThump(rw::SoundMixer& m) {
    return ensure(m, "landing_thump", [] {
        // A falling low boom with a short crunch of the suspension on top.
        Samples s;
        rw::synth::addTone(s, kRate, {.seconds = 0.45f, .freq = 90, .freqEnd = 38, .amp = 0.9f, .attack = 0.002f,
                                      .release = 0.1f, .decay = true});
        Samples crunch = rw::synth::noise(0.12f, kRate, 21);
        rw::synth::lowPass(crunch, kRate, 1500);
        rw::synth::decay(crunch, kRate, 0.03f);
        rw::synth::mixInto(s, crunch, kRate, 0, 0.6f);
        rw::synth::normalize(s, 0.9f);
        return s;
    });
}

const char* scrape(rw::SoundMixer& m) {
    return ensure(m, "scrape", [] {
        // Metal on tarmac: gritty band of noise with a ringing edge.
        Samples s = rw::synth::noise(0.5f, kRate, 33);
        rw::synth::highPass(s, kRate, 700);
        rw::synth::lowPass(s, kRate, 5000);
        rw::synth::addTone(s, kRate, {.seconds = 0.5f, .freq = 2300, .freqEnd = 2100, .amp = 0.15f,
                                      .release = 0.2f});
        rw::synth::fade(s, kRate, 0.01f, 0.25f);
        rw::synth::normalize(s, 0.6f);
        return s;
    });
}

const char* nitroBurst(rw::SoundMixer& m) {
    return ensure(m, "nitro_burst", [] {
        // A whoosh that opens up and rises: noise through a sweeping
        // filter, over a rising roar.
        const float seconds = 1.2f;
        Samples hiss = rw::synth::noise(seconds, kRate, 41);
        Samples s(hiss.size());
        float low = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const float u = float(i) / float(s.size());
            const float cutoff = 400 + 5000 * u * (1 - u) * 4 * 0.8f;
            const float a = 1 - std::exp(-kTwoPi * cutoff / kRate);
            low += a * (hiss[i] - low);
            s[i] = low;
        }
        rw::synth::addTone(s, kRate, {.seconds = seconds, .freq = 110, .freqEnd = 220, .amp = 0.35f, .wave = Wave::Saw,
                                      .attack = 0.05f, .release = 0.5f});
        rw::synth::fade(s, kRate, 0.03f, 0.6f);
        rw::synth::normalize(s, 0.9f);
        return s;
    });
}

namespace {
// Adds a ringing partial: a sine at `hz` decaying with `tau`, from `at`.
void ring(Samples& s, float hz, float amp, float tau, float at = 0) {
    const size_t first = size_t(at * float(kRate));
    for (size_t i = first; i < s.size(); ++i) {
        const float t = float(i - first) / float(kRate);
        s[i] += amp * std::exp(-t / tau) * std::sin(kTwoPi * hz * t);
    }
}

// Drives the sound into a soft clip: denser, louder for its peak, with a
// crunch of added harmonics.
void saturate(Samples& s, float drive) {
    rw::synth::normalize(s, 1);
    for (float& v : s) v = std::tanh(drive * v);
}

// Noise whose loudness jumps at random every few milliseconds: grit.
Samples grit(float seconds, uint32_t seed, float grainMs) {
    Samples s = rw::synth::noise(seconds, kRate, seed);
    uint32_t x = seed * 747796405u + 1;
    const size_t grain = size_t(grainMs * 0.001f * float(kRate));
    float level = 1;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i % grain == 0) {
            x = x * 1664525u + 1013904223u;
            level = 0.25f + 0.75f * float(x >> 8) / float(1u << 24);
        }
        s[i] *= level;
    }
    return s;
}
}  // namespace

const char* impactKnock(rw::SoundMixer& m) {
    return ensure(m, "impact_knock", [] {
        // A dull thock: a short burst of low noise over a falling body note.
        Samples s = rw::synth::noise(0.25f, kRate, 51);
        rw::synth::lowPass2(s, kRate, 1400);
        rw::synth::decay(s, kRate, 0.018f);
        ring(s, 190, 0.5f, 0.04f);
        ring(s, 420, 0.25f, 0.025f);
        saturate(s, 2);
        rw::synth::fade(s, kRate, 0.001f, 0.05f);
        rw::synth::normalize(s, 0.8f);
        return s;
    });
}

const char* impactMetal(rw::SoundMixer& m) {
    return ensure(m, "impact_metal", [] {
        // A clang: a crack of bright noise, then the inharmonic partials of
        // a struck steel beam ringing out, over a thud of the car's body.
        Samples s = rw::synth::noise(1.0f, kRate, 53);
        rw::synth::highPass2(s, kRate, 900);
        rw::synth::decay(s, kRate, 0.03f);
        const float partials[][3] = {{347, 0.35f, 0.35f}, {893, 0.3f, 0.28f}, {1512, 0.25f, 0.22f},
                                     {2270, 0.2f, 0.16f}, {3140, 0.14f, 0.1f}, {4210, 0.08f, 0.07f}};
        for (const auto& p : partials) ring(s, p[0], p[1], p[2]);
        ring(s, 95, 0.6f, 0.06f);
        saturate(s, 3);
        rw::synth::fade(s, kRate, 0.0005f, 0.2f);
        rw::synth::normalize(s, 0.9f);
        return s;
    });
}

const char* impactCrash(rw::SoundMixer& m) {
    return ensure(m, "impact_crash", [] {
        // A hard crash: a broadband smash, a low boom of the body, panels
        // ringing and a rattle of bits settling after it.
        Samples s = rw::synth::noise(1.3f, kRate, 57);
        rw::synth::lowPass2(s, kRate, 7000);
        rw::synth::decay(s, kRate, 0.09f);
        rw::synth::addTone(s, kRate, {.seconds = 0.6f, .freq = 85, .freqEnd = 40, .amp = 0.9f, .attack = 0.001f,
                                      .release = 0.2f, .decay = true});
        for (const auto& p : {std::array<float, 3>{611, 0.2f, 0.2f}, {1377, 0.16f, 0.15f}, {2489, 0.12f, 0.1f}})
            ring(s, p[0], p[1], p[2]);
        Samples rattle = grit(0.7f, 59, 9);
        rw::synth::bandPass(rattle, kRate, 2600, 0.8f);
        for (size_t i = 0; i < rattle.size(); ++i) {
            const float t = float(i) / float(kRate);
            rattle[i] *= std::exp(-t / 0.25f) * (std::fmod(t * 23, 1.0f) < 0.25f ? 1.0f : 0.15f);
        }
        rw::synth::mixInto(s, rattle, kRate, 0.08f, 0.9f);
        saturate(s, 3);
        rw::synth::fade(s, kRate, 0.0005f, 0.3f);
        rw::synth::normalize(s, 0.95f);
        return s;
    });
}

const char* railScrape(rw::SoundMixer& m) {
    return ensure(m, "rail_scrape", [] {
        // Steel grinding along steel: gritty bright noise and a squealing
        // edge that wanders.
        Samples s = grit(1.6f, 61, 4);
        rw::synth::bandPass(s, kRate, 2800, 0.7f);
        Samples edge = rw::synth::noise(1.6f, kRate, 62);
        rw::synth::bandPass(edge, kRate, 3600, 12);
        rw::synth::mixInto(s, edge, kRate, 0, 1.5f);
        double phase = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const float t = float(i) / float(kRate);
            phase += double(1850 + 90 * std::sin(kTwoPi * 1.3f * t)) / kRate;
            s[i] += 0.08f * std::sin(kTwoPi * float(phase - std::floor(phase)));
        }
        rw::synth::makeLoop(s, kRate, 0.15f);
        rw::synth::normalize(s, 0.7f);
        return s;
    });
}

const char* bodyScrape(rw::SoundMixer& m) {
    return ensure(m, "body_scrape", [] {
        // Paint and plastic dragged over tarmac or concrete: a coarse,
        // mid-range rasp.
        Samples s = grit(1.4f, 67, 7);
        rw::synth::bandPass(s, kRate, 1100, 0.6f);
        Samples low = rw::synth::noise(1.4f, kRate, 68);
        rw::synth::lowPass2(low, kRate, 300);
        rw::synth::mixInto(s, low, kRate, 0, 0.8f);
        rw::synth::makeLoop(s, kRate, 0.15f);
        rw::synth::normalize(s, 0.7f);
        return s;
    });
}

const char* beamHum(rw::SoundMixer& m) {
    return ensure(m, "beam_hum", [] {
        // Mains-like hum: a low fundamental with buzzing upper partials and a
        // slow beat between two close tones.
        Samples s;
        const float sec = 2.0f;  // whole cycles of every partial below
        rw::synth::addTone(s, kRate, {.seconds = sec, .freq = 110, .amp = 0.5f, .attack = 0, .release = 0});
        rw::synth::addTone(s, kRate, {.seconds = sec, .freq = 111, .amp = 0.3f, .attack = 0, .release = 0});
        rw::synth::addTone(s, kRate, {.seconds = sec, .freq = 330, .amp = 0.15f, .wave = Wave::Saw, .attack = 0,
                                      .release = 0});
        rw::synth::normalize(s, 0.6f);
        return s;
    });
}

}  // namespace vehicle_sounds
