#pragma once
// Where each level's road ends: the end point's pose the game moves the
// single end point to. The track kit solves a level's last stretch onto it.

#include <cstdint>
#include <optional>

#include "engine/math.h"

namespace gameplay {

struct LevelEnd {
    rw::Vec3 position;
    float yaw = 0;  // degrees about world up; the road arrives along the end point's -x
};

// Levels 1 and on; level 0 ends on the end point the scene places (none here).
std::optional<LevelEnd> levelEnd(int32_t level);

}  // namespace gameplay
