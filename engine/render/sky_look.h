#pragma once
// How the sky looks for a sky material's name, and the fog that matches
// it: a gradient from the horizon to the zenith, a sun (its direction, a
// disc and a glow) and an amount of cloud. The driving scene's skies read
// apart: a clear day, an overcast sky and a warm sunset with a low sun; a
// place's air (its haze, the weather's fog) goes over them.

#include <string_view>

#include "engine/math.h"

namespace rw {

struct SkyLook {
    Vec3 zenith, horizon, ground;  // the dome's colours; fog takes the horizon's
    Vec3 toSun;                    // unit, towards the sun
    Vec3 sunColor;                 // the light it casts
    float sunDisc = 1;             // 0 hides the disc (thick cloud)
    float clouds = 0;              // 0 clear .. 1 covered
    float fogDensity = 0.0018f;    // per metre, exponential
    float ambient = 0.55f;         // strength of the sky's fill light
};

SkyLook skyLookFor(std::string_view materialName);

// The air of a place laid over a sky (engine/visual/atmosphere.h): the
// horizon, and so the fog, drawn towards fogColor by `tint`, the fog
// `density` times thicker, the ground's bounced light, the sun's disc
// dimmed and the cover at least `clouds`.
struct AirLook {
    Vec3 fogColor{0.8f, 0.84f, 0.9f};
    float tint = 0.5f, density = 1;
    Vec3 groundLight{0.32f, 0.30f, 0.28f};
    float sunDisc = 1, clouds = 0;
};
SkyLook withAir(SkyLook s, const AirLook& a);

}  // namespace rw
