/*
 * Hooks the gameplay folder's one component class into the engine's registry.
 */
#include "gameplay/components.h"

#include "engine/class_info.h"
#include "gameplay/play_game.h"

void registerGameplayComponents(rw::ClassRegistry& classes) { classes.add<PlayGame>(); }
