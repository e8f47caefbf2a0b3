#pragma once
// Keeps the snow effect at the position of the object it sits on (the car
// or the camera), without turning it.

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"

class SnowFollower : public rw::Component {
    RW_COMPONENT_AS(SnowFollower, "Snowposplayerr")
public:
    rw::ObjectRef snowEffect;

    static void declare(rw::ClassBuilder<SnowFollower>& c) { c.field("snoww", &SnowFollower::snowEffect); }

protected:
    void frameStep() override;
};
