#include "engine/render/material_library.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/math.h"

namespace rw {

namespace {

struct Entry {
    std::string_view name;
    MaterialLook look;
};

// id, tile metres, specular, shininess, emissive, alpha, layer, flow. Matte
// ground has no highlight at all: each pixel of it then skips that work.
const Entry kMaterials[] = {
    {"paint", {0, 4, 0.35f, 48, 0, 1, 0, 0}},
    {"asphalt", {1, 6, 0.08f, 12, 0, 1, 2, 0}},
    {"kerb", {2, 2, 0.12f, 16, 0, 1, 3, 0}},
    {"rail", {3, 4, 0.45f, 40, 0, 1, 1, 0}},
    {"grass", {4, 5, 0, 8, 0, 1, 0, 0}},
    {"sand", {5, 5, 0, 8, 0, 1, 0, 0}},
    {"water", {6, 8, 0.9f, 80, 0, 1, 0, 0.05f}},
    {"snow", {7, 6, 0.25f, 20, 0, 1, 0, 0}},
    {"rock", {8, 6, 0, 10, 0, 1, 0, 0}},
    {"concrete", {9, 4, 0, 10, 0, 1, 1, 0}},
    {"metal", {10, 3, 0.7f, 60, 0, 1, 1, 0}},
    {"wood", {11, 2, 0, 12, 0, 1, 1, 0}},
    {"lava", {12, 8, 0.2f, 20, 1, 1, 0, 0.03f}},
    {"ice", {13, 6, 0.9f, 90, 0, 1, 0, 0}},
    {"glass", {14, 2, 1.0f, 120, 0, 0.78f, 0, 0}},
    {"lamp", {15, 1, 0, 1, 1, 1, 0, 0}},
    {"tyre", {16, 1, 0, 8, 0, 1, 0, 0}},
    {"beam", {17, 3, 0, 1, 1, 0.6f, 0, 0}},
    {"chequer", {18, 2, 0.05f, 10, 0, 1, 0, 0}},
};

// Relies on unsigned arithmetic wrapping on overflow. Changing a constant here changes the look of
// every noise-based pattern.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// Uses the low 16 bits, so there are 65536 steps and both 0 and 1 can occur.
float rand01(uint32_t x, uint32_t y, uint32_t seed) { return float(hash(x, y, seed) & 0xffff) / 65535.0f; }

// Tileable value noise: a lattice of `cells` per side, wrapped.
float valueNoise(float u, float v, int cells, uint32_t seed) {
    float x = u * float(cells), y = v * float(cells);
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    // Eases the fraction so the slope is zero at lattice points and cell edges do not show as
    // creases: 0.25 becomes 0.15625.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    // Wrapping the lattice index makes opposite edges meet. With 4 cells, index 4 reads cell 0;
    // the added `cells` also brings a negative index into range, -1 reading cell 3.
    auto at = [&](int i, int j) {
        return rand01(uint32_t((i % cells + cells) % cells), uint32_t((j % cells + cells) % cells), seed);
    };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Fractal noise in [0, 1] from octaves of value noise.
float fbm(float u, float v, int baseCells, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    int cells = baseCells;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed, so the finer layers do not reuse the coarse layer's
        // lattice values.
        sum += valueNoise(u, v, cells, seed + uint32_t(o) * 17u) * amp;
        norm += amp;
        amp *= 0.5f;
        cells *= 2;
    }
    // The weights fall short of 1 (four octaves add up to 0.9375), so dividing by their sum
    // restores the full range. At least one octave is needed, or this is 0 / 0.
    return sum / norm;
}

// The tint ends up in the alpha byte: 1 marks a texel that counts towards the tint gain, 0 one
// that does not.
struct Texel {
    float r, g, b, tint;
};

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

Texel grey(float v, float tint = 1) { return {v, v, v, tint}; }
Texel operator*(Texel t, float k) { return {clamp01(t.r * k), clamp01(t.g * k), clamp01(t.b * k), t.tint}; }

// A brightness coloured by a hue that drifts across the tile (low
// frequency noise between two tints), so ground is never one flat hue
// under its object's colour: `a` and `b` are multipliers around white.
Texel hued(float v, float u, float w, uint32_t seed, Vec3 a, Vec3 b, float cells = 3) {
    float k = fbm(u, w, int(cells), 3, seed);
    k = clamp01((k - 0.5f) * 2.2f + 0.5f);
    Vec3 c = a + (b - a) * k;
    return {clamp01(v * c.x), clamp01(v * c.y), clamp01(v * c.z), 1};
}

Texel texel(int id, float u, float v, uint32_t x, uint32_t y) {
    const float grain = rand01(x, y, uint32_t(id) * 31u + 7u);
    switch (id) {
    case 1: {  // asphalt: fine grain, a few light stones, darker patches
        float patches = fbm(u, v, 4, 4, 11);
        float stone = grain > 0.985f ? 0.35f : 0.0f;
        float g = clamp01(0.55f + (patches - 0.5f) * 0.35f + (grain - 0.5f) * 0.25f + stone);
        return hued(g, u, v, 12, {0.92f, 0.97f, 1.1f}, {1.1f, 1.0f, 0.88f});
    }
    case 2: {  // kerb: four stripes per tile, tinted and white in turn
        bool white = int(std::floor(v * 4)) % 2 == 1;
        float wear = 0.9f + (grain - 0.5f) * 0.12f + (fbm(u, v, 8, 2, 5) - 0.5f) * 0.1f;
        return white ? Texel{wear, wear, wear, 0} : grey(wear);
    }
    case 3: {  // rail: brushed steel along u with a darker groove band
        float brushed = 0.75f + (rand01(0, y, 9) - 0.5f) * 0.15f + (grain - 0.5f) * 0.05f;
        float band = std::fabs(v - 0.5f) < 0.08f ? 0.7f : 1.0f;
        return grey(clamp01(brushed * band));
    }
    case 4: {  // grass: blades of noise, clover patches
        float n = fbm(u, v, 8, 4, 21);
        float blade = rand01(x, y / 3, 22);
        float g = clamp01(0.5f + (n - 0.5f) * 0.6f + (blade - 0.5f) * 0.3f);
        return hued(g, u, v, 23, {0.85f, 1.08f, 0.8f}, {1.18f, 1.02f, 0.7f});
    }
    case 5: {  // sand: soft ripples and fine grain
        float ripple = 0.5f + 0.5f * std::sin((v + fbm(u, v, 4, 3, 31) * 0.3f) * 2 * 3.14159f * 6);
        float g = clamp01(0.7f + ripple * 0.12f + (grain - 0.5f) * 0.15f);
        return hued(g, u, v, 32, {1.1f, 0.98f, 0.84f}, {0.94f, 0.97f, 1.04f});
    }
    case 6: {  // water: wave crests
        float n = fbm(u, v, 4, 4, 41);
        float crest = std::pow(clamp01(1 - std::fabs(n - 0.5f) * 6), 3.0f);
        float g = clamp01(0.65f + (n - 0.5f) * 0.4f + crest * 0.4f);
        Texel t = hued(g, u, v, 42, {0.8f, 1.02f, 1.12f}, {1.0f, 1.0f, 1.0f});
        t.r = clamp01(t.r + crest * 0.25f), t.g = clamp01(t.g + crest * 0.25f), t.b = clamp01(t.b + crest * 0.2f);
        return t;
    }
    case 7: {  // snow: bright with soft drifts and sparkle
        float n = fbm(u, v, 4, 4, 51);
        float sparkle = grain > 0.995f ? 0.2f : 0;
        // Drifts shade blue on their lee side, so snow reads as shapes, not white on white.
        float lee = clamp01((fbm(u + 0.02f, v, 4, 4, 51) - n) * 12.0f + 0.5f);
        float g = clamp01(0.8f + (n - 0.5f) * 0.3f + sparkle);
        return hued(g, u, v, 52, {1.03f, 1.03f, 1.02f}, {0.8f, 0.88f, 1.08f}, 4) * (0.92f + 0.08f * (1 - lee));
    }
    case 8: {  // rock: layered cracks
        float n = fbm(u, v, 4, 5, 61);
        float crack = std::pow(clamp01(1 - std::fabs(fbm(u, v, 6, 3, 62) - 0.5f) * 14), 2.0f);
        float g = clamp01(0.35f + n * 0.5f - crack * 0.3f + (grain - 0.5f) * 0.1f);
        // Strata: bands of warmer and cooler stone across the face.
        float strata = 0.5f + 0.5f * std::sin((v * 5 + fbm(u, v, 3, 3, 63) * 1.5f) * 2 * 3.14159f);
        Texel t = hued(g, u, v, 64, {1.12f, 1.0f, 0.86f}, {0.92f, 0.98f, 1.06f});
        float s = 0.93f + strata * 0.14f;
        return {clamp01(t.r * s), clamp01(t.g * (0.5f * s + 0.5f)), clamp01(t.b * (2 - s) * 0.97f), 1};
    }
    case 9: {  // concrete: slabs with joints, mottled
        float n = fbm(u, v, 8, 4, 71);
        bool joint = std::fmod(u * 2, 1.0f) < 0.015f || std::fmod(v * 2, 1.0f) < 0.015f;
        float g = clamp01(0.62f + (n - 0.5f) * 0.25f + (grain - 0.5f) * 0.1f - (joint ? 0.25f : 0));
        // Weathering: warm stains and cool damp patches at a larger scale.
        return hued(g, u, v, 72, {1.1f, 1.01f, 0.86f}, {0.9f, 0.99f, 1.1f}, 2);
    }
    case 10: {  // metal: tread plate diamonds
        float du = std::fmod(u * 8 + (int(v * 8) % 2) * 0.5f, 1.0f) - 0.5f, dv = std::fmod(v * 8, 1.0f) - 0.5f;
        bool bump = std::fabs(du) + std::fabs(dv) * 3 < 0.35f;
        return grey(clamp01(0.6f + (bump ? 0.25f : 0) + (grain - 0.5f) * 0.08f));
    }
    case 11: {  // wood: planks with grain lines
        int plank = int(std::floor(v * 4));
        float shade = 0.8f + (rand01(uint32_t(plank), 0, 81) - 0.5f) * 0.25f;
        float lines = 0.5f + 0.5f * std::sin((u * 40 + fbm(u, v, 4, 3, 82) * 6) * 3.14159f);
        bool gap = std::fmod(v * 4, 1.0f) < 0.04f;
        float g = clamp01(shade * (0.8f + lines * 0.2f) - (gap ? 0.4f : 0));
        return hued(g, u, v, 83, {1.1f, 0.98f, 0.85f}, {0.95f, 0.99f, 1.03f});
    }
    case 12: {  // lava: bright veins through a dark crust
        float n = fbm(u, v, 4, 5, 91);
        float vein = std::pow(clamp01(1 - std::fabs(n - 0.5f) * 5), 2.0f);
        return {clamp01(0.25f + vein * 1.2f), clamp01(0.12f + vein * 0.9f), clamp01(0.05f + vein * 0.3f), 1};
    }
    case 13: {  // ice: pale with long cracks
        float crack = std::pow(clamp01(1 - std::fabs(fbm(u, v, 3, 4, 101) - 0.5f) * 20), 2.0f);
        float g = clamp01(0.8f + (fbm(u, v, 4, 3, 102) - 0.5f) * 0.15f + crack * 0.2f);
        return hued(g, u, v, 103, {0.86f, 0.97f, 1.1f}, {1.02f, 1.02f, 1.0f});
    }
    case 15:  // lamp: a bright centre
        return grey(clamp01(1.0f - 0.3f * (std::fabs(u - 0.5f) + std::fabs(v - 0.5f))));
    case 16: {  // tyre: tread blocks
        bool groove = std::fmod(u * 12, 1.0f) < 0.25f;
        return grey(groove ? 0.5f : 0.9f);
    }
    case 17: {  // beam: bright bands that the scroll moves along
        float band = 0.5f + 0.5f * std::sin(v * 2 * 3.14159f * 3);
        return grey(clamp01(0.55f + band * 0.45f + (fbm(u, v, 4, 2, 111) - 0.5f) * 0.2f));
    }
    case 18: {  // chequer: four squares a tile each way, tinted and white in turn (a finish line)
        bool white = (int(std::floor(u * 4)) + int(std::floor(v * 4))) % 2 == 1;
        float wear = 0.92f + (grain - 0.5f) * 0.08f;
        return white ? Texel{wear, wear, wear, 0} : grey(wear);
    }
    default:  // paint and glass: a faint speckle so it does not look flat
        return grey(0.9f + (grain - 0.5f) * 0.04f);
    }
}

// Clamps before rounding, so an out-of-range value cannot wrap round in the byte; 0.5 gives 128.
uint8_t byte(float v) { return uint8_t(std::lround(clamp01(v) * 255.0f)); }

}  // namespace

const std::vector<std::string_view>& materialNames() {
    // Built once, on the first call, in table order. The views point at string literals, so they
    // stay valid for the whole run.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const Entry& e : kMaterials) n.push_back(e.name);
        return n;
    }();
    return names;
}

// Matches the whole name, ignoring case; an unknown or empty name gets the look of paint, the
// first row.
MaterialLook materialLook(std::string_view name) {
    std::string lower(name);
    // The cast matters because tolower is undefined for a negative char.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const Entry& e : kMaterials)
        if (e.name == lower) return e.look;
    return kMaterials[0].look;
}

TextureImage makeMaterialTexture(int id, int size) {
    TextureImage img;
    img.size = size;
    img.rgba.resize(size_t(size) * size_t(size) * 4);
    double tintedSum = 0;
    size_t tinted = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at texel centres: a size of 4 gives 0.125, 0.375, 0.625 and 0.875, so the
            // first and last columns are not duplicates.
            float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            // The grain is per texel of a 256 grid, so it looks alike at every size.
            uint32_t gx = uint32_t(x * 256 / size), gy = uint32_t(y * 256 / size);
            Texel t = texel(id, u, v, gx, gy);
            uint8_t* p = &img.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            p[0] = byte(t.r);
            p[1] = byte(t.g);
            p[2] = byte(t.b);
            p[3] = byte(t.tint);
            // Untinted texels, such as the kerb's white stripes, stay out of the average.
            if (t.tint > 0.5f) {
                tintedSum += (t.r + t.g + t.b) / 3.0;
                ++tinted;
            }
        }
    // The gain is one over the mean brightness of the tinted texels, so a mean of 0.8 gives 1.25.
    // With none, or all of them black, it stays 1 and avoids dividing by zero.
    img.tintGain = tinted && tintedSum > 0 ? float(double(tinted) / tintedSum) : 1.0f;
    return img;
}

TextureImage makeCloudTexture(int size) {
    TextureImage img;
    img.size = size;
    img.rgba.resize(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            // Five octaves from 4 cells reach 64 cells a side, and the noise wraps, so the clouds
            // tile.
            uint8_t b = byte(fbm(u, v, 4, 5, 1234));
            uint8_t* p = &img.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            p[0] = p[1] = p[2] = b;
            p[3] = 255;
        }
    return img;
}

}  // namespace rw
