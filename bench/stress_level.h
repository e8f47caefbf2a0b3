#pragma once
// The kit's stress target as the benchmarks lay it: a long track of
// ordinary pieces (trackkit::stressTrack), laid out by the kit into one
// level root, "StressTrack", in the scene file format. Laid out at run time
// by the game's own kit, as a player's track is.

#include <string>

#include "trackkit/track_kit.h"

namespace bench {

inline std::string stressLevelJson(double km, trackkit::LayoutOptions options = {}) {
    options.root = "StressTrack";
    return trackkit::layOut(trackkit::stressTrack(km), options).sceneJson;
}

// Where a car stands on it: on the first straight, facing along the road
// (the kit starts at the origin, heading +x, the road's top at y = 0).
inline constexpr float kStressStartX = 12, kStressStartYaw = 90;

}  // namespace bench
