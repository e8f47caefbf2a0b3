/*
 * Registers a waypoint's speeds and its nitro flag as fields under their member names.
 */
#include "autopilot/racing_point.h"

void RacingPoint::declare(rw::ClassBuilder<RacingPoint>& c) {
    c.field("speed", &RacingPoint::speed).field("cap", &RacingPoint::cap).field("top", &RacingPoint::top).field("bend", &RacingPoint::bend).field("nitro", &RacingPoint::nitro);
}
