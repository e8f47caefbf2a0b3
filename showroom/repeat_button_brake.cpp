/*
 * Lowers the linked spin speed frame by frame, as long as isPressed is set and the input reference
 * resolves.
 */
#include "showroom/repeat_button_brake.h"

#include <algorithm>

#include "engine/engine.h"

void RepeatButton_Brake::declare(rw::ClassBuilder<RepeatButton_Brake>& c) {
    c.field("isPressed", &RepeatButton_Brake::isPressed)
        .field("input", &RepeatButton_Brake::input)
        .op("pointerDown", &RepeatButton_Brake::pointerDown)
        .op("pointerUp", &RepeatButton_Brake::pointerUp);
}

void RepeatButton_Brake::frameStep() {
    if (!isPressed) return;
    rw::SpinSpeedInput* in = input.get();
    if (!in) return;
    const float dt = engine().clock().deltaTime();
    // The floor keeps the speed from going negative: at factor 50 a 0.1 s frame takes 3 to 0, not
    // to -2.
    in->speed = std::max(in->speed - dt * float(in->brakeFactor), 0.0f);
}
