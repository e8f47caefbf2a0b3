#pragma once
// A level's racing line: the polyline through the RacingPoint children of
// the object it sits on, in child order, from the level's start to its end.
// Read once, on first use, from the children's world positions (a level
// does not move).
//
// The points' speeds are planned for one car, whose top speed and tyre grip
// the line keeps (`planTopSpeed`, `planGrip`), so that a car of other
// figures can scale them to its own.
//
// Positions along the line are arc lengths in metres from the first point.
// Finding where a car is looks first at the stretch near the last answer,
// so a road that passes under or beside itself does not confuse it, and
// falls back to the whole line when the car is far from there (a reset).

#include <cstddef>
#include <vector>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/math.h"

class RacingLine : public rw::Component {
    RW_COMPONENT(RacingLine)
public:
    struct Point {
        rw::Vec3 position;
        float speed = 0;   // km/h
        float cap = 0;     // km/h, 0 = none
        float top = 0;     // km/h, 0 = the cap
        float bend = 0;    // km/h, 0 = none
        bool nitro = false;
        float along = 0;   // metres from the first point
    };

    // Where something is on the line.
    struct Fix {
        size_t segment = 0;  // from point `segment` to the next
        float along = 0;
        float offset = 0;    // distance from the line, metres
    };

    float planTopSpeed = 160;  // km/h
    float planGrip = 2.5f;     // the tyres' grip

    static void declare(rw::ClassBuilder<RacingLine>& c);

    const std::vector<Point>& points() const;
    float length() const;
    // The place on the line nearest `p`, searching near `hint` first.
    Fix locate(rw::Vec3 p, const Fix* hint = nullptr) const;
    // The line's point at `along`; beyond its ends it runs straight on.
    rw::Vec3 positionAt(float along) const;
    // The last point at or before `along`.
    size_t pointBefore(float along) const;

private:
    void build() const;
    Fix nearestIn(rw::Vec3 p, size_t from, size_t to) const;

    mutable std::vector<Point> points_;
    mutable bool built_ = false;
};
