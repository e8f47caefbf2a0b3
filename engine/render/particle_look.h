#pragma once
// How the particles of a playing effect look, described as data (a
// ParticleLook: how many, how long each lives, where it is born, how it
// moves, its size, colour and opacity over its life), and where they are
// at a moment, as a pure function of time (no state to keep per effect):
// each particle loops through its own life at a random phase. The engine
// names no effect: a game describes its effects in a file
// (readParticleLooks) and its scenes name them.
//
// A particle's life is a pure function of time: born at the emitter (plus
// `start`, a random offset, or one of two jets), it moves for `travel`
// seconds over its life, outward in a random direction across the ground,
// upward, backward along the source's `back`, and falls under `gravity`.
// A look with a `cameraBox` instead fills a box of that half-size around
// the camera with particles fixed in the world, which fall and sway
// forever, so that they stream past a moving camera.

#include <cstdint>
#include <map>
#include <string>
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
    Vec3 pos;             // the emitter's world position
    Vec3 back{0, 0, -1};  // the direction `backward` motion streams to
    Vec3 side{1, 0, 0};   // across the source, between its two jets
    Vec3 color{1, 0.8f, 0.2f};
    float spread = 1;    // the emitter's size (its object's scale)
    float strength = 1;  // scales the `backward` motion
    uint32_t seed = 0;
    Vec3 camera;  // a camera box follows it
};

// A colour at an age of the particle's life (0 .. 1); `emitter`: the
// source's colour.
struct ColourStop {
    float age = 0;
    Vec3 colour{1, 1, 1};
    bool emitter = false;
};

struct ParticleLook {
    int count = 14;  // particles at full density
    // Seconds a particle lives: life + lifeRandom × a random 0 .. 1.
    float life = 1, lifeRandom = 0;
    // Seconds of motion over a whole life.
    float travel = 1;
    // Where it is born, from the emitter: an offset, a random one within
    // ± half of `startRandom` (a new one each life), and `jets` metres to
    // either side along the source's `side`, alternately, wandering by
    // up to ± half of `jetWander` across and up as it ages.
    Vec3 start, startRandom;
    float jets = 0, jetWander = 0;
    // Speeds in metres per second (each plus its random part × 0 .. 1):
    // outward in a random direction across the ground, upward, backward
    // along the source's `back`; and the pull down.
    float outward = 0, outwardRandom = 0;
    float upward = 0, upwardRandom = 0;
    float backward = 0;
    float gravity = 0;
    // Side to side sway: this many metres, this fast (radians per second).
    float flutter = 0, flutterRate = 5;
    // The emitter's size scales the motion, held to this range; with
    // `sizeBySpread` the particles' size too.
    float spreadMin = 1, spreadMax = 1;
    bool sizeBySpread = false;
    // A box of this half-size around the camera that the particles fill
    // (0: none), falling at fall + fallRandom × 0 .. 1 metres per second,
    // swaying by `sway` metres at swayRate + 0 .. 1 radians per second.
    float cameraBox = 0;
    float fall = 0, fallRandom = 0, sway = 0, swayRate = 0;
    // Size (metres) at birth, its growth over a whole life, and each
    // particle's own factor 1 ± sizeRandom / 2.
    float size = 0.2f, sizeGrow = 0, sizeRandom = 0;
    // Colour over life (stops by age, blended between; none: the
    // emitter's), or one colour per particle from `palette`, in turn.
    std::vector<ColourStop> colours;
    std::vector<Vec3> palette;
    // Opacity: `alpha` until the age `fadeFrom`, then fading to nothing at
    // the end of life along a curve of this power (fadeFrom 1: no fade).
    float alpha = 1, fadeFrom = 0, fadePower = 1;
    bool hard = false;  // squares, not soft discs
    // At a driven car: drawn only while its nitro burns.
    bool whileBoosting = false;
};

// A game's effects by name, and the ones the renderer itself shows at the
// driven car: at its sliding wheels, and where it lands after a jump (for
// `landingSeconds`).
struct ParticleLooks {
    std::map<std::string, ParticleLook, std::less<>> effects;
    std::string fallback;  // for a name the effects do not have ("": none)
    std::string slidingWheels, landing;
    float landingSeconds = 1.2f;
    // The look of an effect named `name`, else the fallback; null when
    // neither is there.
    const ParticleLook* find(std::string_view name) const;
};

// Limits of a description: more than any effect needs.
constexpr size_t kMaxParticleLooks = 64;
constexpr int kMaxLookParticles = 2000;
constexpr size_t kMaxLookColours = 16;
constexpr size_t kMaxLooksFileBytes = 256 * 1024;

// Reads a file of particle looks (JSON: docs/internals.md); "" and the
// looks in `out`, or why not (then `out` is untouched).
std::string readParticleLooks(std::string_view text, ParticleLooks& out);

// Appends the particles of `look` from `src` at time `t` seconds.
// `density` scales the particle count (the quality setting: about 0.4
// low, 1 high).
void emitParticles(const ParticleLook& look, const ParticleSource& src, double t, float density,
                   std::vector<Particle>& out);

}  // namespace rw
