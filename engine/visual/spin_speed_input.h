#pragma once
// The speed input of the wheel-spin preview: `speed` turns each preview
// wheel by that many degrees per frame about the wheel's own x axis (the
// renderer may also read it for a motion-blur look). The two factors are
// for whatever raises and lowers the speed; this component only holds them.

#include <cstdint>
#include <vector>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace rw {

class SpinSpeedInput : public Component {
    RW_COMPONENT(SpinSpeedInput)
public:
    float speed = 0;
    int32_t accelerationFactor = 10;
    int32_t brakeFactor = 40;
    std::vector<ObjectRef> wheels;

    static void declare(ClassBuilder<SpinSpeedInput>& c) {
        c.field("speed", &SpinSpeedInput::speed)
            .field("accelerationFactor", &SpinSpeedInput::accelerationFactor)
            .field("brakeFactor", &SpinSpeedInput::brakeFactor)
            .field("wheels", &SpinSpeedInput::wheels);
    }

protected:
    void frameStep() override;
};

}  // namespace rw
