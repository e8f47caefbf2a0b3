/*
 * Raises the shared spin speed each frame while the pedal is held, and does nothing without an
 * input.
 */
#include "showroom/accelerator_pedal.h"

#include <algorithm>

#include "engine/engine.h"

void AcceleratorPedal::declare(rw::ClassBuilder<AcceleratorPedal>& c) {
    c.field("isPressed", &AcceleratorPedal::pressed_)
        .field("input", &AcceleratorPedal::input)
        .op("pointerDown", &AcceleratorPedal::pointerDown)
        .op("pointerUp", &AcceleratorPedal::pointerUp);
}

void AcceleratorPedal::frameStep() {
    if (!pressed_) return;
    rw::SpinSpeedInput* in = input.get();
    if (!in) return;
    const float dt = engine().clock().deltaTime();
    // Capped after adding: 298 plus 0.02 s at factor 200 gives 302, stored as 300.
    in->speed = std::min(in->speed + dt * float(in->accelerationFactor), kTopSpeed);
}
