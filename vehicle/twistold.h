#pragma once
// Turns its object about its own vertical axis, `twist` degrees per second
// of game time: a tilted twister spins about its tilted axis.

#include "engine/class_info.h"
#include "engine/component.h"

class Twistold : public rw::Component {
    RW_COMPONENT(Twistold)
public:
    float twist = 10;

    static void declare(rw::ClassBuilder<Twistold>& c) { c.field("twist", &Twistold::twist); }

protected:
    void frameStep() override;
};
