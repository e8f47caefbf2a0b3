#pragma once
// A press-and-hold pedal of the wheel-spin preview: while held, it raises
// the spin speed by its acceleration factor per second of game time, up to
// 300. The press and the release reach it as the operations pointerDown
// and pointerUp (bound by the scene, or called through the driver).

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/visual/spin_speed_input.h"

class AcceleratorPedal : public rw::Component {
    RW_COMPONENT_AS(AcceleratorPedal, "RepeatButton_Accelerate")
private:
    bool pressed_ = false;

public:
    rw::CompRef<rw::SpinSpeedInput> input;

    static constexpr float kTopSpeed = 300;

    static void declare(rw::ClassBuilder<AcceleratorPedal>& c);

    void pointerDown() { pressed_ = true; }
    void pointerUp() { pressed_ = false; }
    bool pressed() const { return pressed_; }

protected:
    void frameStep() override;
};
