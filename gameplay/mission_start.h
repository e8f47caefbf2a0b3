#pragma once
// Starting a run from the driving scene's garage as a player does: a tap on
// the car selection's Select, then on the mission dialog's Start, each
// followed by one frame. Used where code drives the game through its own
// buttons (the program's level start, a player's track drive).

#include <string>

namespace rw {
class Engine;
}

namespace gameplay {

// Empty on success, else which button could not be pressed.
std::string startMission(rw::Engine& engine);

}  // namespace gameplay
