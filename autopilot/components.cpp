/*
 * Hands each component class of this folder to the registry it is given; a further class needs its
 * own line here.
 */
#include "autopilot/components.h"

#include "autopilot/autopilot.h"
#include "autopilot/keyboard_pilot.h"
#include "autopilot/racing_line.h"
#include "autopilot/racing_point.h"
#include "autopilot/run_tracker.h"
#include "engine/class_info.h"

void registerAutopilotComponents(rw::ClassRegistry& classes) {
    classes.add<RacingLine>();
    classes.add<RacingPoint>();
    classes.add<RunTracker>();
    classes.add<Autopilot>();
    classes.add<KeyboardPilot>();
}
