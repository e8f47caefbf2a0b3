#pragma once
// The game mode picked on the menu's Game mode panel: how the driving scene
// runs a level. Kept under "game_mode" in the store (absent, or a value no
// mode has, reads as the levels), and part of the state a replay starts
// from, so a replay plays in the mode it was driven in.
//
//   Levels      the levels as they are.
//   Time trial  the level's best run always drives along as the ghost (also
//               with the ghost setting off) and its time is the HUD's target;
//               fails, rewards and unlocks as in the levels.
//   Free drive  no clock; a fail zone or spikes put the car back at the
//               last reset point passed, without muting, after a moment,
//               instead of failing the run; the finish pays no coins,
//               unlocks no level and keeps no best run.

#include <cstdint>
#include <string_view>

namespace rw {
class PreferenceStore;
}

namespace progress {

inline constexpr std::string_view kGameMode = "game_mode";

enum class GameMode : int32_t { Levels = 0, TimeTrial = 1, FreeDrive = 2 };
inline constexpr int kGameModeCount = 3;

GameMode gameMode(const rw::PreferenceStore& prefs);
void setGameMode(rw::PreferenceStore& prefs, GameMode mode);

// The name a player reads ("Time trial"; shown through the translations)
// and the one the driver answers ("time_trial").
std::string_view gameModeName(GameMode mode);
std::string_view gameModeId(GameMode mode);
// The mode of a driver name, false when it names none.
bool gameModeFromId(std::string_view id, GameMode& out);

}  // namespace progress
