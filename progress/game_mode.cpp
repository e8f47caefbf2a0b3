/*
 * Keeps the chosen game mode in the preferences as a number and translates between modes, display
 * names and ids through one table, where a mode's value is its index.
 */
#include "progress/game_mode.h"

#include "engine/preference_store.h"
#include "engine/translations.h"

namespace progress {

namespace {

struct ModeNames {
    std::string_view name, id;
};
// In the order of the modes' values.
constexpr ModeNames kNames[kGameModeCount] = {
    {rw::marked("Levels"), "levels"}, {rw::marked("Time trial"), "time_trial"}, {rw::marked("Free drive"), "free_drive"}};

}  // namespace

// Zero, negative values and values from kGameModeCount up all read as Levels, so a damaged setting
// still gives a valid mode.
GameMode gameMode(const rw::PreferenceStore& prefs) {
    const int32_t v = prefs.getInt(kGameMode);
    return v > 0 && v < kGameModeCount ? GameMode(v) : GameMode::Levels;
}

void setGameMode(rw::PreferenceStore& prefs, GameMode mode) { prefs.setInt(kGameMode, int32_t(mode)); }

std::string_view gameModeName(GameMode mode) { return kNames[int(mode)].name; }
std::string_view gameModeId(GameMode mode) { return kNames[int(mode)].id; }

// Matches exactly; "time_trial" sits at index 1 and gives GameMode(1). An unknown id leaves `out`
// unchanged.
bool gameModeFromId(std::string_view id, GameMode& out) {
    for (int i = 0; i < kGameModeCount; ++i)
        if (kNames[i].id == id) {
            out = GameMode(i);
            return true;
        }
    return false;
}

}  // namespace progress
