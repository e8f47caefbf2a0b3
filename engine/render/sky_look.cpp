/*
 * Builds a sky in two steps: skyLookFor chooses colours, sun and fog from words found in a name,
 * and withAir adjusts such a look for a place's air. Both work on values and keep no state.
 */
#include "engine/render/sky_look.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/window_math.h"

namespace rw {

SkyLook skyLookFor(std::string_view name) {
    std::string lower(name);
    // The cast matters because tolower is undefined for negative char values other than EOF.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    auto has = [&](const char* w) { return lower.find(w) != std::string::npos; };
    SkyLook s;
    // A clear day by default, tinted towards the name's own colour.
    Vec3 base = skyColor(name);
    s.horizon = lerp(base, {0.85f, 0.9f, 0.95f}, 0.45f);
    s.zenith = base * 0.78f;
    s.ground = {0.32f, 0.30f, 0.28f};
    s.toSun = Vec3{-0.35f, 0.8f, -0.45f}.normalized();
    s.sunColor = {1.0f, 0.96f, 0.88f};
    s.clouds = 0.25f;
    // Tested before the cloud words, so a name holding both "sunset" and "cloud" gets the sunset.
    if (has("sunset") || has("dusk") || has("dawn")) {
        s.zenith = {0.28f, 0.33f, 0.62f};
        s.horizon = {1.0f, 0.62f, 0.38f};
        s.ground = {0.30f, 0.22f, 0.20f};
        s.toSun = Vec3{0.55f, 0.32f, 0.8f}.normalized();
        s.sunColor = {1.0f, 0.72f, 0.48f};
        s.clouds = 0.35f;
        s.fogDensity = 0.0016f;
        s.ambient = 0.68f;
    } else if (has("overcast") || has("cloud")) {
        s.zenith = {0.52f, 0.58f, 0.66f};
        s.horizon = {0.78f, 0.81f, 0.85f};
        s.toSun = Vec3{-0.3f, 0.85f, 0.4f}.normalized();
        s.sunColor = {0.78f, 0.79f, 0.82f};
        s.sunDisc = 0.25f;
        s.clouds = 0.85f;
        s.fogDensity = 0.0022f;
        s.ambient = 0.7f;
    }
    return s;
}

SkyLook withAir(SkyLook s, const AirLook& a) {
    // A value that is not finite counts as 0, which leaves the tint and the cloud cover as they
    // were but hides the sun's disc.
    auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    const float tint = unit(a.tint);
    s.horizon = lerp(s.horizon, a.fogColor, tint);
    s.zenith = lerp(s.zenith, a.fogColor, tint * 0.3f);
    s.ground = lerp(s.ground, a.groundLight, 0.6f);
    // A multiplier, not a density: 0 removes the fog, and the cap of 20 takes 0.0018 to at most
    // 0.036.
    s.fogDensity *= std::isfinite(a.density) ? std::clamp(a.density, 0.0f, 20.0f) : 1.0f;
    s.sunDisc *= unit(a.sunDisc);
    // The larger of the two wins, so air can add cloud but not clear an overcast sky.
    s.clouds = std::max(s.clouds, unit(a.clouds));
    // Under full cloud the sun's light is weaker and the sky's fill stronger.
    s.sunColor = s.sunColor * (1.0f - 0.2f * unit(a.clouds));
    // Full cloud lifts the default 0.55 to 0.65.
    s.ambient = std::min(0.85f, s.ambient + 0.1f * unit(a.clouds));
    return s;
}

}  // namespace rw
