#pragma once
// A looping animation clip on an object (spikes that move, a sliding block,
// a swinging hammer). The clip moves the object about its authored local
// pose: by `offset` (local units) and `turn` (degrees, applied z, x, y)
// times sin(2 pi (t / period + phase)), t in seconds of game time since the
// first frame. With no offset and no turn it leaves the object where it is.
// Disabling the component stops it where it is.

#include <string>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/math.h"

namespace rw {

class ClipAnimation : public Component {
    RW_COMPONENT(ClipAnimation)
public:
    std::string clip;   // the clip's name, for people and logs
    Vec3 offset{0, 0, 0};
    Vec3 turn{0, 0, 0};
    float period = 2;   // seconds per cycle; 0 or less holds still
    float phase = 0;    // fraction of a cycle at the first frame

    static void declare(ClassBuilder<ClipAnimation>& c) {
        c.field("clip", &ClipAnimation::clip)
            .field("offset", &ClipAnimation::offset)
            .field("turn", &ClipAnimation::turn)
            .field("period", &ClipAnimation::period)
            .field("phase", &ClipAnimation::phase);
    }

protected:
    void beforeFirstFrame() override;
    void frameStep() override;

private:
    Vec3 basePosition_{};
    Quat baseRotation_{};
    float time_ = 0;
};

}  // namespace rw
