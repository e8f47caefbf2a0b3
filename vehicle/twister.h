#pragma once
// Turns its object about its own vertical axis, `twist` degrees per second
// of game time: a tilted twister spins about its tilted axis.

#include "engine/class_info.h"
#include "engine/component.h"

class Twister : public rw::Component {
    RW_COMPONENT_AS(Twister, "Twistold")
public:
    float twist = 10;

    static void declare(rw::ClassBuilder<Twister>& c) { c.field("twist", &Twister::twist); }

protected:
    void frameStep() override;
};
