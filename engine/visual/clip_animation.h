#pragma once
// A looping animation clip on an object (spikes that move, a spinning sign).
// Disabling the component stops it.

#include <string>

#include "engine/class_info.h"
#include "engine/component.h"

namespace rw {

class ClipAnimation : public Component {
    RW_COMPONENT(ClipAnimation)
public:
    std::string clip;

    static void declare(ClassBuilder<ClipAnimation>& c) { c.field("clip", &ClipAnimation::clip); }
};

}  // namespace rw
