#pragma once
// The points of the game's flow that other folders react to: the menu, the
// driving scene and the objectives raise them where they happen; the ads
// listen (ads/ad_placements.h shows an ad at some). The raiser knows no
// listener, so the objectives and the driving scene do not build on the
// ads. Listeners are added to the class registry (ClassRegistry::listen)
// when the program registers its folders; a registry with none makes a
// raise do nothing.

#include "engine/class_info.h"
#include "engine/engine.h"

namespace flow {

enum class Point {
    MenuStart,               // the main menu's first frame
    MenuPlay,                // the menu's play button
    MenuMissions,            // the missions button
    MenuGameMode,            // the game-mode button
    MenuPlayerMode,          // the player-mode button
    MenuQuit,                // quitting was asked
    LevelChosenFirst,        // a level was picked, before it loads
    LevelChosenSecond,       // the level loads
    MissionStart,            // the mission's start button
    CarSelected,             // the garage's select button
    Pause,
    Resume,
    Restart,
    RestartAfterCompletion,  // restart from the completion panel
    Home,
    Next,                    // the next level from the completion panel
    LevelComplete,           // the finish tally is shown
    LevelFailed,             // a fail is shown
};

inline void raise(rw::Engine& e, Point p) { e.classes().raise(e, p); }

}  // namespace flow
