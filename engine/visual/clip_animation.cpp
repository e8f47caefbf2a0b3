#include "engine/visual/clip_animation.h"

#include <cmath>
#include <numbers>

#include "engine/engine.h"
#include "engine/transform.h"

namespace rw {

void ClipAnimation::beforeFirstFrame() {
    basePosition_ = transform().localPosition();
    baseRotation_ = transform().localRotation();
}

void ClipAnimation::frameStep() {
    if (period <= 0 || (offset == Vec3{} && turn == Vec3{})) return;
    // Time wraps at a whole cycle so a long run keeps its precision.
    time_ = std::fmod(time_ + engine().clock().deltaTime(), period);
    const float s = std::sin(2 * std::numbers::pi_v<float> * (time_ / period + phase));
    transform().setLocalPosition(basePosition_ + offset * s);
    transform().setLocalRotation(baseRotation_ * Quat::euler(turn * s));
}

}  // namespace rw
