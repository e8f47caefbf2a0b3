/*
 * Works out an effect's particles directly from the time, so nothing is carried between frames.
 * emitParticles branches on the source's kind and appends to the caller's list without clearing
 * it. Fixed traits are hashed from the source's seed, the particle's index and a trait number,
 * while lifeOf turns time into an age and an id for the current life. Snow has no lives: its
 * flakes wrap around the camera instead.
 */
#include "engine/render/particle_look.h"

#include <algorithm>
#include <cmath>

namespace rw {

namespace {

constexpr float kPi = 3.14159265358979f;

// Mixes the bits and keeps the low 24, which a float holds exactly, so the result stays below 1.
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
    // With h = 18, x = 19 gives 19 - 36 * floor(37 / 36) = -17, back in at the far side.
    float w = 2 * h;
    return x - w * std::floor((x + h) / w);
}

struct Life {
    float age;    // 0 .. 1 through the particle's life
    uint32_t id;  // changes with every new life, so each life flies its own way
};

Life lifeOf(double t, float lifeSeconds, float phase, uint32_t seed) {
    double cycles = t / double(lifeSeconds) + double(phase);
    double whole = std::floor(cycles);
    return {float(cycles - whole), seed * 7919u + uint32_t(int64_t(whole) & 0xffffff) * 131u};
}

}  // namespace

void emitParticles(const ParticleSource& s, double t, float density, std::vector<Particle>& out) {
    // Truncates but leaves at least one: 36 at density 0.4 is 14.4, so 14.
    auto count = [&](int n) { return std::max(1, int(float(n) * density)); };
    // k picks the trait; two uses of one k for the same particle give the same number.
    auto rnd = [&](uint32_t i, uint32_t k) { return hash01(s.seed * 2654435761u + i * 97u + k * 7u); };

    if (s.kind == "snow") {
        const int n = count(700);
        for (int i = 0; i < n; ++i) {
            uint32_t u = uint32_t(i);
            float fall = 1.2f + rnd(u, 1) * 0.8f;
            float sway = std::sin(float(t) * (0.6f + rnd(u, 2)) + rnd(u, 3) * 6.28f) * 0.6f;
            Vec3 base{rnd(u, 4) * 2 * kSnowBoxHalf, rnd(u, 5) * 2 * kSnowBoxHalf, rnd(u, 6) * 2 * kSnowBoxHalf};
            Vec3 world = base + Vec3{sway, -fall * float(t), sway * 0.5f};
            // Wrapping the offset from the camera shifts a flake by whole box widths only. World x
            // 40 with the camera at 10 is 30 away, wraps to -6 and lands at 4, which is 40 - 36.
            Vec3 rel{wrap(world.x - s.camera.x, kSnowBoxHalf), wrap(world.y - s.camera.y, kSnowBoxHalf),
                     wrap(world.z - s.camera.z, kSnowBoxHalf)};
            Particle p;
            p.pos = s.camera + rel;
            p.size = 0.07f + rnd(u, 7) * 0.07f;
            p.r = p.g = p.b = 0.97f;
            p.a = 0.9f;
            out.push_back(p);
        }
        return;
    }
    if (s.kind == "exhaust") {
        const int n = count(40);
        for (int i = 0; i < n; ++i) {
            uint32_t u = uint32_t(i);
            Life l = lifeOf(t, 0.25f + rnd(u, 1) * 0.1f, rnd(u, 2), u);
            float side = (i % 2 ? 0.45f : -0.45f);
            float jitter = (hash01(l.id) - 0.5f) * 0.12f;
            Particle p;
            // Jitter is scaled by age, so each jet starts narrow and frays further back.
            p.pos = s.pos + s.side * (side + jitter * l.age) + s.back * (l.age * 2.1f * s.strength) +
                    Vec3{0, (hash01(l.id + 1) - 0.5f) * 0.12f * l.age, 0};
            p.size = (0.5f - 0.3f * l.age) * (0.8f + rnd(u, 3) * 0.4f) * (0.45f + 0.55f * s.strength);
            Vec3 hot{1.0f, 0.95f, 0.8f};
            // Both halves give s.color at age 0.3, so the colour does not jump there.
            Vec3 c = l.age < 0.3f ? lerp(hot, s.color, l.age / 0.3f) : lerp(s.color, {0.6f, 0.1f, 0.02f}, (l.age - 0.3f) / 0.7f);
            p.r = c.x, p.g = c.y, p.b = c.z;
            p.a = 1 - l.age;
            out.push_back(p);
        }
        return;
    }
    if (s.kind == "sparks") {
        const int n = count(36);
        for (int i = 0; i < n; ++i) {
            uint32_t u = uint32_t(i);
            Life l = lifeOf(t, 0.6f + rnd(u, 1) * 0.4f, rnd(u, 2), u);
            float ang = hash01(l.id) * 2 * kPi, up = 2.5f + hash01(l.id + 1) * 3, out_ = 1 + hash01(l.id + 2) * 2;
            float time = l.age * 0.8f;
            Particle p;
            // The 4.9 is half of gravity's 9.8. As time nears 0.8, the slowest spark nears 2.5 *
            // 0.8 - 3.136 = -1.136, below the emitter, before spread scales the path.
            p.pos = s.pos + Vec3{std::cos(ang) * out_ * time, up * time - 4.9f * time * time, std::sin(ang) * out_ * time} *
                                std::clamp(s.spread, 0.5f, 2.0f);
            p.size = 0.05f;
            Vec3 c = lerp({1, 0.95f, 0.7f}, s.color, l.age);
            p.r = c.x, p.g = c.y, p.b = c.z;
            p.a = 1 - l.age * l.age;
            p.hard = true;
            out.push_back(p);
        }
        return;
    }
    if (s.kind == "smoke" || s.kind == "dust") {
        bool dust = s.kind == "dust";
        const int n = count(dust ? 24 : 18);
        for (int i = 0; i < n; ++i) {
            uint32_t u = uint32_t(i);
            Life l = lifeOf(t, dust ? 1.2f : 1.6f, rnd(u, 2), u);
            float ang = hash01(l.id) * 2 * kPi;
            float reach = dust ? 2.5f : 0.8f;
            Particle p;
            p.pos = s.pos + Vec3{std::cos(ang) * reach * l.age, (dust ? 0.4f : 1.5f) * l.age, std::sin(ang) * reach * l.age};
            p.size = (dust ? 0.8f : 0.6f) + l.age * (dust ? 1.6f : 1.8f);
            Vec3 c = dust ? Vec3{0.62f, 0.52f, 0.40f} : Vec3{0.78f, 0.78f, 0.8f};
            p.r = c.x, p.g = c.y, p.b = c.z;
            p.a = 0.45f * (1 - l.age);
            out.push_back(p);
        }
        return;
    }
    if (s.kind == "confetti") {
        static const Vec3 kColors[] = {{0.95f, 0.25f, 0.3f}, {0.2f, 0.6f, 0.95f}, {1, 0.85f, 0.2f},
                                       {0.3f, 0.85f, 0.4f}, {0.85f, 0.4f, 0.95f}};
        const int n = count(120);
        for (int i = 0; i < n; ++i) {
            uint32_t u = uint32_t(i);
            Life l = lifeOf(t, 3.0f + rnd(u, 1), rnd(u, 2), u);
            float x = (hash01(l.id) - 0.5f) * 16, z = (hash01(l.id + 1) - 0.5f) * 16;
            float flutter = std::sin(float(t) * 5 + float(i)) * 0.4f;
            Particle p;
            // Falls from 4 above the emitter to 5 below it over one life.
            p.pos = s.pos + Vec3{x + flutter, 4 - l.age * 9, z + flutter * 0.6f};
            p.size = 0.18f;
            Vec3 c = kColors[i % 5];
            p.r = c.x, p.g = c.y, p.b = c.z;
            // Opaque up to age 0.85, then fading out: 0.925 gives 0.5.
            p.a = l.age > 0.85f ? (1 - l.age) / 0.15f : 1;
            p.hard = true;
            out.push_back(p);
        }
        return;
    }
    // A generic effect: soft puffs rising from the emitter.
    const int n = count(14);
    float spread = std::max(0.2f, s.spread);
    for (int i = 0; i < n; ++i) {
        uint32_t u = uint32_t(i);
        Life l = lifeOf(t, 1.2f + rnd(u, 3) * 0.6f, rnd(u, 1), u);
        // Hashed from the particle and not from the life's id, so a puff repeats its path in every
        // life.
        float ang = rnd(u, 2) * 2 * kPi;
        Vec3 drift{std::cos(ang) * (0.3f + rnd(u, 3)), 1.2f + rnd(u, 1), std::sin(ang) * (0.3f + rnd(u, 3))};
        Particle p;
        p.pos = s.pos + drift * (l.age * spread);
        p.size = spread * 0.35f * (1.0f - 0.6f * l.age);
        p.r = s.color.x, p.g = s.color.y, p.b = s.color.z;
        p.a = 1.0f - l.age;
        out.push_back(p);
    }
}

}  // namespace rw
