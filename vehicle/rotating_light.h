#pragma once
// Turns its object (a light) about the world vertical, `speed` degrees per
// second of game time, however the object is tilted.

#include "engine/class_info.h"
#include "engine/component.h"

class RotatingLight : public rw::Component {
    RW_COMPONENT_AS(RotatingLight, "LightRotate")
public:
    float speed = 10;

    static void declare(rw::ClassBuilder<RotatingLight>& c) { c.field("speed", &RotatingLight::speed); }

protected:
    void frameStep() override;
};
