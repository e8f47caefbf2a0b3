/*
 * Adds up unscaled frame time and deactivates its own object once the total reaches `seconds`.
 */
#include "hud/timed_hint.h"

#include "engine/engine.h"
#include "engine/scene_object.h"

void TimedHint::frameStep() {
    shown_ += engine().clock().unscaledDeltaTime();
    if (shown_ >= seconds) object().setActive(false);
}
