#pragma once
// How the sky looks for a sky material's name, and the fog that matches
// it: a gradient from the horizon to the zenith, a sun (its direction, a
// disc and a glow) and an amount of cloud. The driving scene's three skies
// read apart: an overcast sky, the same with snow falling (greyer, closer
// fog), and a warm sunset with a low sun.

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

SkyLook skyLookFor(std::string_view materialName, bool snowing);

}  // namespace rw
