#pragma once
// Opens one level's drive at once, the way a player reaches it: the menu
// started (and with it the ad networks), the level chosen, the driving scene loaded, the garage's current car confirmed and
// the mission started. For benchmarks and quick looks at a level.

#include <string>

namespace rw {
class Engine;
}

// Returns "" once the mission runs, else what stood in the way.
std::string startLevelDrive(rw::Engine& engine, int level);
