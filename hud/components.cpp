#include "hud/components.h"

#include "engine/class_info.h"
#include "hud/drive_hud.h"

void registerHudComponents(rw::ClassRegistry& classes) { classes.add<DriveHud>(); }
