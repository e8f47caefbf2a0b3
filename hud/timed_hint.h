#pragma once
// A hint that shows for the first seconds it is on screen and then hides
// itself for good (the driving hint: once the player is under way it is
// only in the way). Counts real seconds, so slow motion does not keep it.

#include "engine/class_info.h"
#include "engine/component.h"

class TimedHint : public rw::Component {
    RW_COMPONENT(TimedHint)
public:
    float seconds = 6;  // how long it shows

    static void declare(rw::ClassBuilder<TimedHint>& c) { c.field("seconds", &TimedHint::seconds); }

protected:
    void frameStep() override;

private:
    float shown_ = 0;
};
