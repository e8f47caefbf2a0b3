/*
 * Checks how a game mode is read from a stored number and from a driver's name, with values and
 * names that match no mode among the cases.
 */
#include "progress/game_mode.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/preference_store.h"

namespace {

// What the store holds under "game_mode" and the mode it reads as: only the
// three modes' own values pick them; anything else is the levels.
TEST(GameMode, OnlyAModesOwnValueReadsAsThatMode) {
    struct Case {
        bool written;
        int32_t stored;
        progress::GameMode reads;
    } cases[] = {
        {false, 0, progress::GameMode::Levels},    {true, 0, progress::GameMode::Levels},
        {true, 1, progress::GameMode::TimeTrial},  {true, 2, progress::GameMode::FreeDrive},
        {true, 3, progress::GameMode::Levels},     {true, -1, progress::GameMode::Levels},
        {true, INT32_MAX, progress::GameMode::Levels}, {true, INT32_MIN, progress::GameMode::Levels},
    };
    for (const Case& c : cases) {
        // A fresh store for each case keeps one case's number out of the next, so the unwritten
        // case really finds no key.
        auto prefs = rw::PreferenceStore::inMemory();
        if (c.written) prefs->setInt(progress::kGameMode, c.stored);
        EXPECT_EQ(progress::gameMode(*prefs), c.reads) << c.stored;
    }
}

TEST(GameMode, DriverNamesNameEachModeAndNothingElse) {
    for (int i = 0; i < progress::kGameModeCount; ++i) {
        progress::GameMode m = progress::GameMode::Levels;
        ASSERT_TRUE(progress::gameModeFromId(progress::gameModeId(progress::GameMode(i)), m));
        EXPECT_EQ(int(m), i);
    }
    // Starts from a mode other than Levels, so a refusal that fell back to Levels would show.
    // Names must match exactly: case, a space for the underscore, a trailing space and a bare
    // number are all refused.
    progress::GameMode m = progress::GameMode::TimeTrial;
    for (const char* bad : {"", "Levels", "free drive", "free_drive ", "3"}) {
        EXPECT_FALSE(progress::gameModeFromId(bad, m)) << bad;
        EXPECT_EQ(m, progress::GameMode::TimeTrial) << "unchanged by a refusal";
    }
}

}  // namespace
