/*
 * Raises the linked spin speed while the pedal is held: pointerDown and pointerUp only flip
 * isPressed, and frameStep acts on it.
 */
#include "showroom/repeat_button_accelerate.h"

#include <algorithm>

#include "engine/engine.h"

void RepeatButton_Accelerate::declare(rw::ClassBuilder<RepeatButton_Accelerate>& c) {
    c.field("isPressed", &RepeatButton_Accelerate::isPressed)
        .field("input", &RepeatButton_Accelerate::input)
        .op("pointerDown", &RepeatButton_Accelerate::pointerDown)
        .op("pointerUp", &RepeatButton_Accelerate::pointerUp);
}

void RepeatButton_Accelerate::frameStep() {
    if (!isPressed) return;
    rw::SpinSpeedInput* in = input.get();
    if (!in) return;
    const float dt = engine().clock().deltaTime();
    // Scaling by dt ties the gain to time, not frame count: at factor 50 a 0.1 s frame adds 5, and
    // 298 stops at 300.
    in->speed = std::min(in->speed + dt * float(in->accelerationFactor), kTopSpeed);
}
