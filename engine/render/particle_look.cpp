/*
 * Reads a JSON description of effects into ParticleLooks, and places and paints the particles of
 * one look at a given time. Nothing is kept between calls: random values are hashes of the
 * particle's index, its source's seed or the number of its current life, so equal input gives
 * equal particles. emitParticles sends each index either to the camera box path or to the emitter
 * path, and both finish in the same painting step. On the reading side a helper that meets bad
 * input throws, and readParticleLooks turns that into its returned text.
 */
#include "engine/render/particle_look.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace rw {

namespace {

constexpr float kPi = 3.14159265358979f;

// Scrambles n into [0, 1). Only 24 bits are kept because a float holds them exactly, so the result
// cannot round up to 1.
float hash01(uint32_t n) {
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    return float(n & 0xffffff) / float(0x1000000);
}

// Wraps x into [-h, h).
float wrap(float x, float h) {
    float w = 2 * h;
    // floor, unlike a plain remainder, also brings negative x into range: with h = 10, x = -13
    // gives 7 and x = 10 gives -10. h must be above 0, which emitParticles ensures by testing
    // cameraBox first.
    return x - w * std::floor((x + h) / w);
}

struct Life {
    float age;    // 0 .. 1 through the particle's life
    uint32_t id;  // changes with every new life, so each life flies its own way
};

// Counts lives since time 0: the whole part numbers the life and the fraction is its age. With t =
// 5, lifeSeconds = 2 and phase = 0.25, cycles is 2.75, so this is life 2 at age 0.75. The division
// is in double so that the age still moves smoothly at a large t. lifeSeconds must not be 0; the
// reader holds `life` to 0.01 or more.
Life lifeOf(double t, float lifeSeconds, float phase, uint32_t seed) {
    double cycles = t / double(lifeSeconds) + double(phase);
    double whole = std::floor(cycles);
    return {float(cycles - whole), seed * 7919u + uint32_t(int64_t(whole) & 0xffffff) * 131u};
}

// A particle's own random numbers: `k` picks one of them.
struct Randoms {
    uint32_t seed;
    // These numbers do not depend on time, so a particle keeps them through all its lives. The
    // callers use k from 1 to 7, so k * 7 stays below 97 and neighbouring particles never hash the
    // same input.
    float operator()(uint32_t i, uint32_t k) const { return hash01(seed * 2654435761u + i * 97u + k * 7u); }
};

// A palette wins over the stops, and with neither the source's colour is used. Ages before the
// first stop or after the last take that stop's colour. The search needs the stops in ascending
// age, which colourStops enforces. Between stops at 0.2 and 0.6, an age of 0.3 blends a quarter of
// the way.
Vec3 colourAt(const ParticleLook& look, const ParticleSource& s, int index, float age) {
    if (!look.palette.empty()) return look.palette[size_t(index) % look.palette.size()];
    if (look.colours.empty()) return s.color;
    auto colourOf = [&](const ColourStop& c) { return c.emitter ? s.color : c.colour; };
    if (age <= look.colours.front().age) return colourOf(look.colours.front());
    for (size_t k = 1; k < look.colours.size(); ++k) {
        const ColourStop& a = look.colours[k - 1];
        const ColourStop& b = look.colours[k];
        if (age <= b.age) return b.age > a.age ? lerp(colourOf(a), colourOf(b), (age - a.age) / (b.age - a.age)) : colourOf(b);
    }
    return colourOf(look.colours.back());
}

// With alpha 0.8, fadeFrom 0.5 and fadePower 2, age 0.75 is halfway through the fade: 0.8 * (1 -
// 0.25) = 0.6. Testing fadeFrom >= 1 first keeps the divisor from being 0.
float alphaAt(const ParticleLook& look, float age) {
    if (look.fadeFrom >= 1 || age <= look.fadeFrom) return look.alpha;
    return look.alpha * (1 - std::pow((age - look.fadeFrom) / (1 - look.fadeFrom), look.fadePower));
}

// Sets all but the position, which the caller fills in.
Particle painted(const ParticleLook& look, const ParticleSource& s, int index, float age, float sizeRandom,
                 float spread) {
    Particle p;
    // A negative sizeGrow can outrun the size, so it stops at 0: size 0.2 with sizeGrow -0.3 would
    // be -0.1 at age 1.
    p.size = std::max(0.0f, (look.size + look.sizeGrow * age) * (1 + look.sizeRandom * (sizeRandom - 0.5f)));
    if (look.sizeBySpread) p.size *= spread;
    Vec3 c = colourAt(look, s, index, age);
    p.r = c.x, p.g = c.y, p.b = c.z;
    p.a = alphaAt(look, age);
    p.hard = look.hard;
    return p;
}

// A particle of a camera box: fixed in the world, falling and swaying,
// wrapped into the box around the camera.
Particle boxParticle(const ParticleLook& look, const ParticleSource& s, int i, double t, const Randoms& rnd) {
    const uint32_t u = uint32_t(i);
    const float h = look.cameraBox;
    float fall = look.fall + rnd(u, 1) * look.fallRandom;
    float sway = std::sin(float(t) * (look.swayRate + rnd(u, 2)) + rnd(u, 3) * 6.28f) * look.sway;
    // Any stretch 2 * h long wraps evenly over the box, so the base need not be centred on 0.
    Vec3 base{rnd(u, 4) * 2 * h, rnd(u, 5) * 2 * h, rnd(u, 6) * 2 * h};
    Vec3 world = base + Vec3{sway, -fall * float(t), sway * 0.5f};
    // Only the offset from the camera is wrapped, so a particle stays put in the world as the
    // camera moves, and one that leaves through a face comes back at the opposite one.
    Vec3 rel{wrap(world.x - s.camera.x, h), wrap(world.y - s.camera.y, h), wrap(world.z - s.camera.z, h)};
    // Age 0 and spread 1: a box particle never ages, so it does not grow or fade, and sizeBySpread
    // has no effect on it.
    Particle p = painted(look, s, i, 0, rnd(u, 7), 1);
    p.pos = s.camera + rel;
    return p;
}

// A particle at its age in its current life, born at the emitter.
Particle lifeParticle(const ParticleLook& look, const ParticleSource& s, int i, double t, const Randoms& rnd) {
    const uint32_t u = uint32_t(i);
    // Length and phase come from rnd and stay the same in every life; direction, speeds and
    // birthplace below come from l.id and change with each. Ids of consecutive lives are 131
    // apart, so the offsets 0 to 7 never reuse a number of the life before.
    const Life l = lifeOf(t, look.life + rnd(u, 1) * look.lifeRandom, rnd(u, 2), u);
    // Seconds of motion, not of real time: a longer life covers the same path more slowly.
    const float moved = l.age * look.travel;
    // std::clamp needs spreadMin <= spreadMax; lookOf refuses a look that breaks this.
    const float spread = std::clamp(s.spread, look.spreadMin, look.spreadMax);
    const float ang = hash01(l.id) * 2 * kPi;
    const float out = look.outward + look.outwardRandom * hash01(l.id + 2);
    const float up = look.upward + look.upwardRandom * hash01(l.id + 1);
    // The height is solved directly instead of stepped: with moved = 1, up = 3 and gravity = 4 it
    // is 3 - 2 = 1.
    const Vec3 motion{std::cos(ang) * out * moved, up * moved - 0.5f * look.gravity * moved * moved,
                      std::sin(ang) * out * moved};
    const Vec3 born = look.start + Vec3{look.startRandom.x * (hash01(l.id + 3) - 0.5f),
                                        look.startRandom.y * (hash01(l.id + 4) - 0.5f),
                                        look.startRandom.z * (hash01(l.id + 5) - 0.5f)};
    // Runs on real time, not age; the index shifts the phase so that neighbours do not sway
    // together.
    const float flutter = std::sin(float(t) * look.flutterRate + float(i)) * look.flutter;
    Particle p = painted(look, s, i, l.age, rnd(u, 3), spread);
    // Spread scales birthplace, motion and flutter, but not the backward stream, which follows the
    // source's strength, nor the jets below.
    p.pos = s.pos + (born + motion + Vec3{flutter, 0, flutter * 0.6f}) * spread +
            s.back * (look.backward * s.strength * moved);
    if (look.jets > 0) {
        // Odd indices go to +side and even ones to -side. The wander grows with age from 0, so
        // each jet starts narrow.
        const float across = (i % 2 ? look.jets : -look.jets) + (hash01(l.id + 6) - 0.5f) * look.jetWander * l.age;
        p.pos = p.pos + s.side * across + Vec3{0, (hash01(l.id + 7) - 0.5f) * look.jetWander * l.age, 0};
    }
    return p;
}

// ---- reading a file of looks ----

using Json = nlohmann::json;

// Must be called under the try in readParticleLooks, which catches it and returns `why`.
[[noreturn]] void refuse(const std::string& why) { throw std::runtime_error(why); }

float number(const Json& v, const std::string& what, float lo, float hi) {
    if (!v.is_number()) refuse(what + " is not a number");
    const double x = v.get<double>();
    // Compared as a double, before narrowing, so a huge value is refused rather than overflowing
    // the float. Both bounds are allowed.
    if (!std::isfinite(x) || x < double(lo) || x > double(hi))
        refuse(what + " must be " + std::to_string(lo) + " to " + std::to_string(hi));
    return float(x);
}

Vec3 vec3(const Json& v, const std::string& what, float lo, float hi) {
    if (!v.is_array() || v.size() != 3) refuse(what + " is not a list of three numbers");
    return {number(v[0], what, lo, hi), number(v[1], what, lo, hi), number(v[2], what, lo, hi)};
}

bool flag(const Json& v, const std::string& what) {
    if (!v.is_boolean()) refuse(what + " is not true or false");
    return v.get<bool>();
}

std::vector<ColourStop> colourStops(const Json& v, const std::string& what) {
    if (!v.is_array() || v.size() > kMaxLookColours)
        refuse(what + " is not a list of at most " + std::to_string(kMaxLookColours) + " stops");
    std::vector<ColourStop> stops;
    for (const Json& e : v) {
        if (!e.is_array() || e.size() != 2) refuse(what + ": a stop is [age, colour]");
        ColourStop c;
        c.age = number(e[0], what + "'s age", 0, 1);
        // Equal ages pass, which gives a sudden change of colour at that age.
        if (!stops.empty() && c.age < stops.back().age) refuse(what + "' stops are out of order");
        if (e[1] == "emitter") c.emitter = true;
        else c.colour = vec3(e[1], what, 0, 1);
        stops.push_back(c);
    }
    return stops;
}

std::vector<Vec3> palette(const Json& v, const std::string& what) {
    if (!v.is_array() || v.size() > kMaxLookColours)
        refuse(what + " is not a list of at most " + std::to_string(kMaxLookColours) + " colours");
    std::vector<Vec3> out;
    for (const Json& c : v) out.push_back(vec3(c, what, 0, 1));
    return out;
}

// Each key of the object is looked up in a table of readers that check the value and store it in
// `l`. A missing key keeps the default from ParticleLook, and an unknown one is refused, so a
// misspelt setting does not go unnoticed.
ParticleLook lookOf(const Json& j, const std::string& name) {
    if (!j.is_object()) refuse("the effect \"" + name + "\" is not an object");
    ParticleLook l;
    constexpr float kFar = 1000, kFast = 1000;
    using Reader = std::function<void(const Json&, const std::string&)>;
    // The reader keeps a reference to a field of `l`, so the table is built anew for each look and
    // must not outlive it.
    auto num = [](float& to, float lo, float hi) -> Reader {
        return [&to, lo, hi](const Json& v, const std::string& what) { to = number(v, what, lo, hi); };
    };
    const std::map<std::string, Reader, std::less<>> fields = {
        {"count", [&](const Json& v, const std::string& what) {
             l.count = int(number(v, what, 1, float(kMaxLookParticles)));
             // The conversion to int drops the fraction: 2.5 becomes 2, which no longer matches
             // and is refused.
             if (float(l.count) != v.get<float>()) refuse(what + " is not a whole number");
         }},
        {"life", num(l.life, 0.01f, 600)},
        {"lifeRandom", num(l.lifeRandom, 0, 600)},
        {"travel", num(l.travel, 0, 600)},
        {"start", [&](const Json& v, const std::string& what) { l.start = vec3(v, what, -kFar, kFar); }},
        {"startRandom", [&](const Json& v, const std::string& what) { l.startRandom = vec3(v, what, 0, kFar); }},
        {"jets", num(l.jets, 0, kFar)},
        {"jetWander", num(l.jetWander, 0, kFar)},
        {"outward", num(l.outward, -kFast, kFast)},
        {"outwardRandom", num(l.outwardRandom, -kFast, kFast)},
        {"upward", num(l.upward, -kFast, kFast)},
        {"upwardRandom", num(l.upwardRandom, -kFast, kFast)},
        {"backward", num(l.backward, -kFast, kFast)},
        {"gravity", num(l.gravity, -kFast, kFast)},
        {"flutter", num(l.flutter, 0, kFar)},
        {"flutterRate", num(l.flutterRate, 0, kFast)},
        {"spreadMin", num(l.spreadMin, 0, 1e6f)},
        {"spreadMax", num(l.spreadMax, 0, 1e6f)},
        {"sizeBySpread", [&](const Json& v, const std::string& what) { l.sizeBySpread = flag(v, what); }},
        {"cameraBox", num(l.cameraBox, 0, kFar)},
        {"fall", num(l.fall, -kFast, kFast)},
        {"fallRandom", num(l.fallRandom, -kFast, kFast)},
        {"sway", num(l.sway, 0, kFar)},
        {"swayRate", num(l.swayRate, 0, kFast)},
        {"size", num(l.size, 0, kFar)},
        {"sizeGrow", num(l.sizeGrow, -kFar, kFar)},
        {"sizeRandom", num(l.sizeRandom, 0, 2)},
        {"colours", [&](const Json& v, const std::string& what) { l.colours = colourStops(v, what); }},
        {"palette", [&](const Json& v, const std::string& what) { l.palette = palette(v, what); }},
        {"alpha", num(l.alpha, 0, 1)},
        {"fadeFrom", num(l.fadeFrom, 0, 1)},
        {"fadePower", num(l.fadePower, 0.01f, 100)},
        {"hard", [&](const Json& v, const std::string& what) { l.hard = flag(v, what); }},
        {"whileBoosting", [&](const Json& v, const std::string& what) { l.whileBoosting = flag(v, what); }},
    };
    for (const auto& [key, value] : j.items()) {
        auto f = fields.find(key);
        if (f == fields.end()) refuse("the effect \"" + name + "\" has no setting \"" + key + "\"");
        f->second(value, "\"" + name + "\" " + key);
    }
    // Checked after the loop because the keys come in any order. A default counts too: spreadMin 2
    // alone is refused, since spreadMax stays 1.
    if (l.spreadMin > l.spreadMax) refuse("\"" + name + "\" spreadMin is above its spreadMax");
    return l;
}

// Looks the name up in looks.effects, so that must be filled first. A missing key and "" both mean
// no effect.
std::string effectName(const Json& j, const char* key, const ParticleLooks& looks) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    if (!it->is_string()) refuse(std::string("\"") + key + "\" is not an effect's name");
    std::string name = it->get<std::string>();
    if (!name.empty() && !looks.effects.count(name)) refuse(std::string("\"") + key + "\" names no effect: " + name);
    return name;
}

}  // namespace

// The pointer leads into `effects` and holds only while that entry does.
const ParticleLook* ParticleLooks::find(std::string_view name) const {
    auto it = effects.find(name);
    if (it != effects.end()) return &it->second;
    auto fb = fallback.empty() ? effects.end() : effects.find(fallback);
    return fb != effects.end() ? &fb->second : nullptr;
}

std::string readParticleLooks(std::string_view text, ParticleLooks& out) {
    if (text.size() > kMaxLooksFileBytes) return "larger than " + std::to_string(kMaxLooksFileBytes) + " bytes";
    // With false as the last argument a syntax error gives a discarded value instead of an
    // exception.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "not a JSON object";
    try {
        ParticleLooks looks;
        for (const auto& [key, value] : j.items())
            if (key != "effects" && key != "fallback" && key != "car") refuse("no setting \"" + key + "\"");
        auto effects = j.find("effects");
        if (effects == j.end() || !effects->is_object()) refuse("no \"effects\"");
        if (effects->size() > kMaxParticleLooks)
            refuse("more than " + std::to_string(kMaxParticleLooks) + " effects");
        for (const auto& [name, look] : effects->items()) looks.effects.emplace(name, lookOf(look, name));
        looks.fallback = effectName(j, "fallback", looks);
        if (auto car = j.find("car"); car != j.end()) {
            if (!car->is_object()) refuse("\"car\" is not an object");
            for (const auto& [key, value] : car->items())
                if (key != "slidingWheels" && key != "landing" && key != "landingSeconds")
                    refuse("\"car\" has no setting \"" + key + "\"");
            looks.slidingWheels = effectName(*car, "slidingWheels", looks);
            looks.landing = effectName(*car, "landing", looks);
            if (auto s = car->find("landingSeconds"); s != car->end())
                looks.landingSeconds = number(*s, "\"car\" landingSeconds", 0.01f, 60);
        }
        // Reached only when every check has passed; until then all results sit in the local
        // `looks`.
        out = std::move(looks);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

void emitParticles(const ParticleLook& look, const ParticleSource& s, double t, float density,
                   std::vector<Particle>& out) {
    // Rounds down but keeps at least one: count 14 at density 0.4 gives 5, and count 1 still gives
    // 1. A lower density drops the highest indices and leaves the other particles as they were.
    const int n = std::max(1, int(float(look.count) * density));
    const Randoms rnd{s.seed};
    for (int i = 0; i < n; ++i)
        out.push_back(look.cameraBox > 0 ? boxParticle(look, s, i, t, rnd) : lifeParticle(look, s, i, t, rnd));
}

}  // namespace rw
