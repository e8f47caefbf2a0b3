#pragma once
// Where the particles of a playing effect are at a moment, by its kind, as
// a pure function of time (no state to keep per effect): each particle
// loops through its own life at a random phase.
//
//   "snow"      flakes falling and swaying through a box around the camera,
//               fixed in the world so they stream past a moving camera
//   "exhaust"   the nitro flame: two jets streaming back from the emitter
//               along `back`, white-hot at the nozzle, orange, then gone
//   "sparks"    hot specks thrown up and out, falling under gravity
//   "smoke"     grey puffs that grow, rise slowly and fade (tyre smoke)
//   "dust"      low brown puffs spreading along the ground (landings)
//   "confetti"  bright paper squares falling and fluttering from above
//   other       soft puffs rising from the emitter

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace rw {

struct Particle {
    Vec3 pos;
    float size = 0.2f;
    float r = 1, g = 1, b = 1, a = 1;
    bool hard = false;  // a square rather than a soft disc
};

struct ParticleSource {
    std::string_view kind;
    Vec3 pos;                       // the emitter's world position
    Vec3 back{0, 0, -1};            // exhaust: the direction the jets stream to
    Vec3 side{1, 0, 0};             // exhaust: across the car, between the two jets
    Vec3 color{1, 0.8f, 0.2f};
    float spread = 1;               // the emitter's size (its object's scale)
    float strength = 1;             // exhaust: 1 full nitro flame, less a short idle flicker
    uint32_t seed = 0;
    Vec3 camera;                    // snow: the box follows it
};

// Half-size of the box around the camera that the snow fills.
constexpr float kSnowBoxHalf = 18;

// Appends the particles of `src` at time `t` seconds. `density` scales the
// particle count (the quality setting: about 0.4 low, 1 high).
void emitParticles(const ParticleSource& src, double t, float density, std::vector<Particle>& out);

}  // namespace rw
