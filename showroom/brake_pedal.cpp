/*
 * Lowers the shared spin speed each frame while the pedal is held, and does nothing without an
 * input.
 */
#include "showroom/brake_pedal.h"

#include <algorithm>

#include "engine/engine.h"

void BrakePedal::declare(rw::ClassBuilder<BrakePedal>& c) {
    c.field("isPressed", &BrakePedal::pressed_)
        .field("input", &BrakePedal::input)
        .op("pointerDown", &BrakePedal::pointerDown)
        .op("pointerUp", &BrakePedal::pointerUp);
}

void BrakePedal::frameStep() {
    if (!pressed_) return;
    rw::SpinSpeedInput* in = input.get();
    if (!in) return;
    const float dt = engine().clock().deltaTime();
    // Floored at zero: 1 minus 0.02 s at factor 100 gives -1, stored as 0.
    in->speed = std::max(in->speed - dt * float(in->brakeFactor), 0.0f);
}
