#pragma once
// Extra tyre handling of the stunt car, on the car's root object next to
// its StuntCarController and RigidBody: sideways grip and a speed-dependent
// down force while the car is on the ground (or just left it), and three
// times gravity once it has been in the air for more than 0.3 s. Trigger
// volumes tagged "DownForce" and "UpForce" switch it on and off through the
// controller. The wheel count runs per frame, the forces per physics step.

#include <cstdint>

#include "engine/class_info.h"
#include "engine/component.h"

class TyreHandling : public rw::Component {
    RW_COMPONENT_AS(TyreHandling, "HandleTyre")
public:
    float tireGrip = 1000;
    float downforce = 55000;
    float forwardVelocity = 0;

    static void declare(rw::ClassBuilder<TyreHandling>& c);

    float airSeconds() const { return airSeconds_; }
    int32_t wheelsOnGround() const { return wheelsOnGround_; }
    float sidewaysVelocity() const { return sidewaysVelocity_; }

protected:
    void beforeFirstFrame() override;
    void frameStep() override;
    void physicsStep() override;

private:
    float airSeconds_ = 0;
    int32_t wheelsOnGround_ = 0;
    float sidewaysVelocity_ = 0;
};
