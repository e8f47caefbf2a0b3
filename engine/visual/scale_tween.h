#pragma once
// Pulses its object's scale between the authored scale and `amount` times
// it, once every `period` seconds of game time, while enabled.

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/math.h"

namespace rw {

class ScaleTween : public Component {
    RW_COMPONENT(ScaleTween)
public:
    float amount = 1.15f;
    float period = 0.8f;

    static void declare(ClassBuilder<ScaleTween>& c) {
        c.field("amount", &ScaleTween::amount).field("period", &ScaleTween::period);
    }

protected:
    void beforeFirstFrame() override;
    void frameStep() override;
    void deactivated() override;

private:
    Vec3 base_{1, 1, 1};
    float phase_ = 0;
    bool haveBase_ = false;
};

}  // namespace rw
