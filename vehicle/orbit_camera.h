#pragma once
// A turntable view: circles its object (a camera) about a vertical axis
// through a fixed centre at 20 x `speedMod` degrees per second of game
// time, facing the centre. The centre is `target`'s position before the
// first frame and does not follow it afterwards.

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

class OrbitCamera : public rw::Component {
    RW_COMPONENT_AS(OrbitCamera, "CamOrbit")
public:
    rw::ObjectRef target;
    float speedMod = 0.9f;

    static void declare(rw::ClassBuilder<OrbitCamera>& c);

    rw::Vec3 centre() const { return point; }

protected:
    void beforeFirstFrame() override;
    void frameStep() override;

private:
    rw::Vec3 point{};  // the world origin when there is no target
};
