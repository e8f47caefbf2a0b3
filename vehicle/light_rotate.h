#pragma once
// Turns its object (a light) about the world vertical, `speed` degrees per
// second of game time, however the object is tilted.

#include "engine/class_info.h"
#include "engine/component.h"

class LightRotate : public rw::Component {
    RW_COMPONENT(LightRotate)
public:
    float speed = 10;

    static void declare(rw::ClassBuilder<LightRotate>& c) { c.field("speed", &LightRotate::speed); }

protected:
    void frameStep() override;
};
