/*
 * Binds the waypoint's two values to their field names.
 */
#include "autopilot/racing_point.h"

void RacingPoint::declare(rw::ClassBuilder<RacingPoint>& c) {
    c.field("speed", &RacingPoint::speed).field("nitro", &RacingPoint::nitro);
}
