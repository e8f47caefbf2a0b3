/*
 * Scales the object each frame from the size captured before the first frame, so rounding never
 * builds up in the scale itself.
 */
#include "engine/visual/scale_tween.h"

#include <cmath>
#include <numbers>

#include "engine/engine.h"
#include "engine/transform.h"

namespace rw {

void ScaleTween::beforeFirstFrame() {
    base_ = transform().localScale();
    // Until this is set, deactivated() must not write base_, whose default of 1 would replace the
    // authored scale.
    haveBase_ = true;
}

void ScaleTween::frameStep() {
    if (period <= 0) return;
    phase_ = std::fmod(phase_ + engine().clock().deltaTime() / period, 1.0f);
    // k runs from 1 to `amount` and back: with amount 1.15 it is 1.075 at phase 0.25 and 1.15 at
    // 0.5.
    float k = 1 + (amount - 1) * 0.5f * (1 - std::cos(2 * std::numbers::pi_v<float> * phase_));
    transform().setLocalScale(base_ * k);
}

void ScaleTween::deactivated() {
    // A stopped pulse leaves the object at its authored size.
    if (haveBase_) transform().setLocalScale(base_);
}

}  // namespace rw
