#include "vehicle/vehicle_sounds.h"

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "engine/asset_cache.h"
#include "engine/audio/sound_mixer.h"
#include "engine/audio/synth.h"

namespace {
using rw::synth::Samples;
using rw::synth::Tone;
using rw::synth::Wave;
constexpr int kRate = rw::SoundMixer::kClipRate;
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr int kCars = 10;

// Clips are pure functions of their names: the mixer's cache keeps them
// for every scene start (and every engine sharing the cache).
void makeInto(rw::SoundMixer& m, const std::string& name, const std::function<Samples()>& make) {
    std::shared_ptr<const Samples> clip =
        m.madeClips().get<Samples>("clip:" + name, [&] { return std::make_shared<const Samples>(make()); });
    m.addClip(name, *clip);
}

// Asked every frame for clips that are almost always there: the look-up
// alone when it is.
template <class Make>
void ensureMade(rw::SoundMixer& m, const std::string& name, const Make& make) {
    if (!m.hasClip(name)) makeInto(m, name, make);
}

template <class Make>
const char* ensure(rw::SoundMixer& m, const char* name, const Make& make) {
    if (!m.hasClip(name)) makeInto(m, name, make);
    return name;
}
}  // namespace

namespace {
// Crank angles of the common layouts, over the 720 degrees of a cycle.
void evenFiring(CarVoice& v, int cylinders) {
    v.cylinders = cylinders;
    for (int i = 0; i < cylinders; ++i) {
        v.firing[i] = 720.0f * float(i) / float(cylinders);
        v.pulse[i] = 1;
    }
}

CarVoice voiceOf(int index) {
    CarVoice v;
    v.index = index;
    switch (index) {
        case 0:
            v.layout = "inline 4";
            evenFiring(v, 4);
            v.idleRpm = 850, v.redlineRpm = 7000, v.exhaustHz = 380, v.bodyHz = 120, v.rasp = 0.35f, v.bright = 0.5f;
            break;
        case 1: {
            // Unequal headers: two of the pulses arrive late and weaker.
            v.layout = "flat 4, turbo";
            evenFiring(v, 4);
            const float at[] = {0, 196, 360, 562}, strength[] = {1, 0.75f, 1, 0.7f};
            for (int i = 0; i < 4; ++i) v.firing[i] = at[i], v.pulse[i] = strength[i];
            v.idleRpm = 800, v.redlineRpm = 6800, v.exhaustHz = 300, v.bodyHz = 95, v.rasp = 0.4f, v.bright = 0.45f;
            v.induction = Induction::Turbo;
            break;
        }
        case 2:
        case 9: {
            // A cross-plane V8: firings every 90 degrees, but the banks take
            // turns unevenly (left, right, right, left, right, left, left,
            // right) and each bank's pipe sounds a little different.
            v.layout = index == 2 ? "cross-plane V8" : "cross-plane V8, supercharged";
            evenFiring(v, 8);
            const char* banks = "LRRLRLLR";
            for (int i = 0; i < 8; ++i) v.pulse[i] = banks[i] == 'L' ? 1.0f : 0.72f;
            v.idleRpm = index == 2 ? 700 : 650, v.redlineRpm = index == 2 ? 6300 : 6000;
            v.exhaustHz = index == 2 ? 190 : 160, v.bodyHz = index == 2 ? 70 : 60;
            v.rasp = index == 2 ? 0.45f : 0.55f, v.bright = 0.4f;
            if (index == 9) v.induction = Induction::Supercharger;
            break;
        }
        case 3:
            v.layout = "inline 6, turbo";
            evenFiring(v, 6);
            v.idleRpm = 750, v.redlineRpm = 7200, v.exhaustHz = 520, v.bodyHz = 130, v.rasp = 0.3f, v.bright = 0.6f;
            v.induction = Induction::Turbo;
            break;
        case 4: {
            v.layout = "V6, supercharged";
            evenFiring(v, 6);
            const float strength[] = {1, 0.85f, 1, 0.85f, 1, 0.85f};
            for (int i = 0; i < 6; ++i) v.pulse[i] = strength[i];
            v.idleRpm = 800, v.redlineRpm = 7000, v.exhaustHz = 420, v.bodyHz = 110, v.rasp = 0.35f, v.bright = 0.55f;
            v.induction = Induction::Supercharger;
            break;
        }
        case 5:
            v.layout = "inline 3";
            evenFiring(v, 3);
            v.idleRpm = 900, v.redlineRpm = 6500, v.exhaustHz = 330, v.bodyHz = 140, v.rasp = 0.3f, v.bright = 0.45f;
            break;
        case 6:
            v.layout = "V10";
            evenFiring(v, 10);
            v.idleRpm = 1000, v.redlineRpm = 8700, v.exhaustHz = 720, v.bodyHz = 160, v.rasp = 0.35f, v.bright = 0.75f;
            break;
        case 7:
            v.layout = "V12";
            evenFiring(v, 12);
            v.idleRpm = 900, v.redlineRpm = 8200, v.exhaustHz = 850, v.bodyHz = 180, v.rasp = 0.3f, v.bright = 0.7f;
            break;
        default: {
            v.layout = "flat-plane V8, turbo";
            evenFiring(v, 8);
            for (int i = 0; i < 8; ++i) v.pulse[i] = i % 2 ? 0.88f : 1.0f;
            v.idleRpm = 950, v.redlineRpm = 8500, v.exhaustHz = 560, v.bodyHz = 120, v.rasp = 0.4f, v.bright = 0.7f;
            v.induction = Induction::Turbo;
            break;
        }
    }
    return v;
}

uint32_t nextRandom(uint32_t& x) {
    x = x * 1664525u + 1013904223u;
    return x >> 8;
}
float unit(uint32_t& x) { return float(nextRandom(x)) / float(1u << 24); }  // 0..1
}  // namespace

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

CarVoice carVoiceFor(std::string_view carName) {
    int index = 0;
    if (carName.size() > 3 && carName.substr(0, 3) == "Car")
        for (char ch : carName.substr(3)) index = index * 10 + (ch >= '0' && ch <= '9' ? ch - '0' : 0);
    else
        index = int(std::hash<std::string_view>{}(carName) % kCars);
    return voiceOf(index % kCars);
}

float engineRpm(const CarVoice& v, float revs) {
    return v.idleRpm + (v.redlineRpm - v.idleRpm) * std::clamp(revs, 0.0f, 1.0f);
}

float firingHz(const CarVoice& v, float rpm) { return rpm / 60.0f * float(v.cylinders) / 2.0f; }

namespace vehicle_sounds {

std::string engineLoop(rw::SoundMixer& m, const CarVoice& v, EngineLayer layer) {
    static const char* kLayerNames[] = {"on_low", "on_high", "off_low", "off_high"};
    std::string name = "engine_car" + std::to_string(v.index) + "_" + kLayerNames[int(layer)];
    ensureMade(m, name, [&] {
        // The firing-pulse model: each cylinder's exhaust pulse, at its
        // crank angle, sharp on throttle and soft off it, through the
        // pipe's resonances and the silencer's boom, with breathing noise
        // that swells with each pulse. Whole cycles, so it loops; the last
        // two cycles are cross-faded into the first.
        const bool on = layer == EngineLayer::OnLow || layer == EngineLayer::OnHigh;
        const float rpm = layer == EngineLayer::OnLow || layer == EngineLayer::OffLow ? kLowRpm : kHighRpm;
        const int cycle = int(std::lround(float(kRate) * 120.0f / rpm));
        const int cycles = std::max(8, int(0.7f * float(kRate) / float(cycle)));
        const size_t n = size_t((cycles + 2) * cycle);
        Samples pulses(n, 0.0f);
        uint32_t rnd = uint32_t(1234 + 97 * v.index + int(layer));
        const float tau = (on ? 1.0f : 1.9f) * (1.7f - 1.25f * v.bright) * 0.001f;  // seconds
        const int width = int(8 * tau * float(kRate));
        for (int c = 0; c < cycles + 2; ++c) {
            for (int k = 0; k < v.cylinders; ++k) {
                const float jitter = 1 + 0.05f * (unit(rnd) - 0.5f);
                const float amp = v.pulse[k] * jitter * (on ? 1.0f : 0.3f);
                const size_t at = size_t(c * cycle) + size_t(v.firing[k] / 720.0f * float(cycle));
                for (int i = 0; i < width && at + size_t(i) < n; ++i) {
                    const float t = float(i) / float(kRate);
                    const float attack = std::min(1.0f, t / 0.00012f);
                    pulses[at + size_t(i)] += amp * attack * std::exp(-t / tau);
                }
                // Off throttle, unburnt fuel pops in the pipe now and then.
                if (!on && unit(rnd) < 0.04f * v.rasp * 4) {
                    Samples pop = rw::synth::noise(0.004f, kRate, nextRandom(rnd));
                    for (size_t i = 0; i < pop.size() && at + i < n; ++i)
                        pulses[at + i] += 0.7f * pop[i] * std::exp(-float(i) / (0.001f * float(kRate)));
                }
            }
        }
        Samples s = pulses;
        rw::synth::lowPass2(s, kRate, on ? 5500.0f : 1600.0f);
        for (float& x : s) x *= on ? 1.0f : 0.7f;
        Samples pipe = pulses, pipe2 = pulses, boom = pulses;
        rw::synth::bandPass(pipe, kRate, v.exhaustHz, 3);
        rw::synth::bandPass(pipe2, kRate, v.exhaustHz * 2.35f, 4);
        rw::synth::bandPass(boom, kRate, v.bodyHz, 1.5f);
        rw::synth::mixInto(s, pipe, kRate, 0, 2.0f);
        rw::synth::mixInto(s, pipe2, kRate, 0, on ? 1.6f : 0.2f);
        rw::synth::mixInto(s, boom, kRate, 0, on ? 1.3f : 2.0f);
        // Breathing: noise riding on the pulses' envelope.
        Samples env = pulses;
        for (float& x : env) x = std::fabs(x);
        rw::synth::lowPass(env, kRate, 150);
        float envPeak = 0;
        for (float x : env) envPeak = std::max(envPeak, x);
        Samples breath = rw::synth::noise(float(n) / float(kRate) + 0.01f, kRate, uint32_t(300 + v.index));
        rw::synth::bandPass(breath, kRate, on ? 1900.0f : 1200.0f, 0.6f);
        const float level = v.rasp * (on ? 1.6f : 0.15f);
        for (size_t i = 0; i < n; ++i) s[i] += level * breath[i] * (0.25f + 0.75f * env[i] / std::max(1e-6f, envPeak));
        rw::synth::highPass(s, kRate, 25);
        saturate(s, on ? 1.8f : 1.2f);
        rw::synth::makeLoop(s, kRate, 2.0f * float(cycle) / float(kRate));
        rw::synth::normalize(s, 0.8f);
        return s;
    });
    return name;
}

void engineLoops(rw::SoundMixer& m, const CarVoice& v) {
    for (EngineLayer l : {EngineLayer::OnLow, EngineLayer::OnHigh, EngineLayer::OffLow, EngineLayer::OffHigh})
        engineLoop(m, v, l);
}

const char* intakeRoar(rw::SoundMixer& m) {
    return ensure(m, "intake_roar", [] {
        // The air rushing into the engine under load: a hollow roar.
        Samples s = rw::synth::noise(1.2f, kRate, 71);
        Samples hi = s;
        rw::synth::bandPass(s, kRate, 900, 1.2f);
        rw::synth::bandPass(hi, kRate, 2700, 1.5f);
        rw::synth::mixInto(s, hi, kRate, 0, 0.6f);
        rw::synth::makeLoop(s, kRate, 0.1f);
        rw::synth::normalize(s, 0.7f);
        return s;
    });
}

const char* turboWhine(rw::SoundMixer& m) {
    return ensure(m, "turbo_whine", [] {
        // The turbine's whistle: a pure high tone and its overtones, a
        // whole number of cycles of each in the second it lasts.
        Samples s;
        rw::synth::addTone(s, kRate, {.seconds = 1, .freq = 2600, .amp = 0.5f, .attack = 0, .release = 0});
        rw::synth::addTone(s, kRate, {.seconds = 1, .freq = 3900, .amp = 0.15f, .attack = 0, .release = 0});
        rw::synth::addTone(s, kRate, {.seconds = 1, .freq = 5200, .amp = 0.08f, .attack = 0, .release = 0});
        Samples air = rw::synth::noise(1, kRate, 73);
        rw::synth::bandPass(air, kRate, 2600, 6);
        rw::synth::mixInto(s, air, kRate, 0, 0.6f);
        rw::synth::makeLoop(s, kRate, 0.05f);
        rw::synth::normalize(s, 0.6f);
        return s;
    });
}

const char* turboBlowOff(rw::SoundMixer& m) {
    return ensure(m, "turbo_blowoff", [] {
        // The valve dumping boost when the throttle shuts: a falling hiss.
        const float seconds = 0.45f;
        Samples hiss = rw::synth::noise(seconds, kRate, 75);
        Samples s(hiss.size());
        for (size_t i = 0; i < s.size(); ++i) s[i] = hiss[i];
        Samples a = s, b = s;
        rw::synth::bandPass(a, kRate, 4200, 1.5f);
        rw::synth::bandPass(b, kRate, 1800, 1.2f);
        for (size_t i = 0; i < s.size(); ++i) {
            const float u = float(i) / float(s.size());
            s[i] = a[i] * (1 - u) + b[i] * u;
        }
        rw::synth::fade(s, kRate, 0.01f, 0.3f);
        rw::synth::normalize(s, 0.6f);
        return s;
    });
}

const char* superchargerWhine(rw::SoundMixer& m) {
    return ensure(m, "supercharger_whine", [] {
        // Gear whine from the belt-driven blower, beating slightly.
        Samples s;
        rw::synth::addTone(s, kRate, {.seconds = 1, .freq = 1500, .amp = 0.45f, .attack = 0, .release = 0});
        rw::synth::addTone(s, kRate, {.seconds = 1, .freq = 1503, .amp = 0.2f, .attack = 0, .release = 0});
        rw::synth::addTone(s, kRate, {.seconds = 1, .freq = 3000, .amp = 0.25f, .attack = 0, .release = 0});
        rw::synth::addTone(s, kRate, {.seconds = 1, .freq = 4500, .amp = 0.1f, .attack = 0, .release = 0});
        rw::synth::normalize(s, 0.6f);
        return s;
    });
}

const char* roadRoar(rw::SoundMixer& m) {
    return ensure(m, "road_roar", [] {
        // Tyres rolling on tarmac: a low, broad rumble with a hiss on top.
        Samples s = rw::synth::noise(1.6f, kRate, 81);
        Samples hiss = s;
        rw::synth::bandPass(s, kRate, 220, 0.8f);
        rw::synth::bandPass(hiss, kRate, 1300, 0.7f);
        rw::synth::mixInto(s, hiss, kRate, 0, 0.45f);
        rw::synth::makeLoop(s, kRate, 0.2f);
        rw::synth::normalize(s, 0.7f);
        return s;
    });
}

const char* passWhoosh(rw::SoundMixer& m) {
    return ensure(m, "pass_whoosh", [] {
        // Air thrown back by something close at the roadside: a swell of
        // noise that falls in pitch as it goes by.
        const float seconds = 0.5f;
        Samples hiss = rw::synth::noise(seconds, kRate, 83);
        Samples a = hiss, b = hiss;
        rw::synth::bandPass(a, kRate, 2200, 0.9f);
        rw::synth::bandPass(b, kRate, 600, 0.9f);
        Samples s(hiss.size());
        for (size_t i = 0; i < s.size(); ++i) {
            const float u = float(i) / float(s.size());
            s[i] = (a[i] * (1 - u) + b[i] * u) * std::sin(3.14159265f * u);
        }
        rw::synth::normalize(s, 0.7f);
        return s;
    });
}

const char* tyreSqueal(rw::SoundMixer& m) {
    return ensure(m, "tyre_squeal", [] {
        // Rubber skipping over the road: a cluster of inharmonic partials
        // between 0.6 and 3 kHz, each wandering in pitch and loudness on
        // its own, over a scrubbing hiss.
        const float seconds = 1.4f;
        Samples s = rw::synth::noise(seconds, kRate, 5);
        rw::synth::bandPass(s, kRate, 2000, 0.7f);
        for (float& x : s) x *= 0.35f;
        const float partials[][2] = {{640, 0.5f}, {1010, 0.7f}, {1380, 0.55f}, {1790, 0.4f}, {2330, 0.3f}, {2870, 0.2f}};
        uint32_t rnd = 91;
        for (const auto& p : partials) {
            const float rate1 = 3 + 6 * unit(rnd), rate2 = 0.7f + 1.5f * unit(rnd), ph = 6.28f * unit(rnd);
            double phase = 0;
            for (size_t i = 0; i < s.size(); ++i) {
                const float t = float(i) / float(kRate);
                const float f = p[0] * (1 + 0.035f * std::sin(kTwoPi * rate1 * t + ph) + 0.02f * std::sin(kTwoPi * rate2 * t));
                phase += double(f) / kRate;
                const float amp = p[1] * (0.6f + 0.4f * std::sin(kTwoPi * rate2 * 1.7f * t + ph * 2));
                s[i] += amp * std::sin(kTwoPi * float(phase - std::floor(phase)));
            }
        }
        rw::synth::makeLoop(s, kRate, 0.15f);
        rw::synth::normalize(s, 0.6f);
        return s;
    });
}

const char* tyreScrub(rw::SoundMixer& m) {
    return ensure(m, "tyre_scrub", [] {
        // The tread scrubbing sideways before it squeals: a rough hiss.
        Samples s = grit(1.2f, 93, 3);
        rw::synth::bandPass(s, kRate, 1100, 0.6f);
        rw::synth::makeLoop(s, kRate, 0.1f);
        rw::synth::normalize(s, 0.6f);
        return s;
    });
}

const char* gravelCrunch(rw::SoundMixer& m) {
    return ensure(m, "gravel_crunch", [] {
        // Stones crackling under the tyres: sparse sharp clicks over a
        // gritty rumble.
        const float seconds = 1.3f;
        Samples s = grit(seconds, 95, 6);
        rw::synth::bandPass(s, kRate, 700, 0.7f);
        uint32_t rnd = 97;
        for (size_t i = 0; i < s.size(); i += size_t(40 + nextRandom(rnd) % 500)) {
            const float amp = 0.5f + unit(rnd);
            for (size_t k = 0; k < 120 && i + k < s.size(); ++k)
                s[i + k] += amp * (unit(rnd) * 2 - 1) * std::exp(-float(k) / 25.0f);
        }
        rw::synth::highPass(s, kRate, 150);
        rw::synth::makeLoop(s, kRate, 0.1f);
        rw::synth::normalize(s, 0.6f);
        return s;
    });
}

const char* grassSwish(rw::SoundMixer& m) {
    return ensure(m, "grass_swish", [] {
        // Blades brushing the car and soft ground under the tyres: a
        // muffled, swelling rustle.
        const float seconds = 1.5f;
        Samples s = grit(seconds, 99, 12);
        rw::synth::lowPass2(s, kRate, 1500);
        rw::synth::highPass(s, kRate, 200);
        for (size_t i = 0; i < s.size(); ++i) s[i] *= 0.7f + 0.3f * std::sin(kTwoPi * 2 * float(i) / float(kRate));
        rw::synth::makeLoop(s, kRate, 0.2f);
        rw::synth::normalize(s, 0.6f);
        return s;
    });
}

const char* wind(rw::SoundMixer& m) {
    return ensure(m, "wind", [] {
        // Air rushing past: broad noise with a hollow body and a hiss,
        // swelling in slow gusts.
        Samples s = rw::synth::noise(2.2f, kRate, 9);
        Samples hiss = s;
        rw::synth::bandPass(s, kRate, 500, 0.6f);
        rw::synth::highPass2(hiss, kRate, 2500);
        rw::synth::mixInto(s, hiss, kRate, 0, 0.25f);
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
