#pragma once
// A waypoint of a level's racing line: on the road's centre line at the
// road surface, in driving order under the level's "RacingLine" object.
// `speed` is the speed to pass it at, in km/h; `nitro` holds the nitro from
// here on while it is set.

#include "engine/class_info.h"
#include "engine/component.h"

class RacingPoint : public rw::Component {
    RW_COMPONENT(RacingPoint)
public:
    float speed = 0;
    bool nitro = false;

    static void declare(rw::ClassBuilder<RacingPoint>& c);
};
