#pragma once
// A waypoint of a level's racing line: on the road's centre line at the
// road surface, in driving order under the level's "RacingLine" object.
// `speed` is the speed to pass it at, in km/h, for the car the level was
// planned with (the line's `planTopSpeed`); `cap` is the most that the
// road allows there whatever the car (a jump's take-off, a bridge), 0 where
// it sets none; `top` the most any car may take there (a jump's window,
// above the planned car's cap), 0 where it is the cap; `bend` what the planned car holds through the bend there
// (0 off a bend), which a car of more grip may pass faster; `nitro` holds the nitro from here on while it is set.

#include "engine/class_info.h"
#include "engine/component.h"

class RacingPoint : public rw::Component {
    RW_COMPONENT(RacingPoint)
public:
    float speed = 0;
    float cap = 0;
    float top = 0;
    float bend = 0;
    bool nitro = false;

    static void declare(rw::ClassBuilder<RacingPoint>& c);
};
