/*
 * Adds this folder's component classes to the given registry; a new component class needs its own
 * line here.
 */
#include "hud/components.h"

#include "engine/class_info.h"
#include "hud/car_rescue.h"
#include "hud/car_stats.h"
#include "hud/drive_hud.h"
#include "hud/showroom_label.h"
#include "hud/timed_hint.h"

void registerHudComponents(rw::ClassRegistry& classes) {
    classes.add<CarRescue>();
    classes.add<DriveHud>();
    classes.add<ShowroomLabel>();
    classes.add<CarStats>();
    classes.add<TimedHint>();
}
