#pragma once
// The one registry of the keys the game keeps in the preference store.
// Every value is a 32-bit signed integer that reads 0 when absent; each
// change is a read followed at once by a write, with no cached copy.

#include <string>
#include <string_view>

#include "progress/game_facts.h"

namespace rw {
class PreferenceStore;
}

namespace progress {

inline constexpr std::string_view kCashin = "cashin";              // coin balance
inline constexpr std::string_view kCompare = "compare";            // highest unlocked level
inline constexpr std::string_view kLevelNumber = "level_number";   // level to lay out next
inline constexpr std::string_view kMNum = "MNum";                  // car model driven, 0..9
inline constexpr std::string_view kEnableDelayForbuttonsOnDialogs = "EnableDelayForbuttonsOnDialogs";

// The level and car counts are data (assets/game_facts.json, and one car
// model per car of assets/cars.json), written into game_facts.h by the build.
inline constexpr int kLevelCount = facts::kLevelCount;
inline constexpr int kCarCount = facts::kCarCount;
// The level number stored while a player's track is driven: no level is laid out.
inline constexpr int kPlayerTrackLevel = -1;

// Ownership of car model k (1..9): "car1".."car9". Model 0 has no key.
std::string carKey(int k);

// A fresh start: coins, unlocked levels, the level and car picked and the
// cars bought go back to their first-run values (absent reads as 0).
void resetProgress(rw::PreferenceStore& prefs);

}  // namespace progress
