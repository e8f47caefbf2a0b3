#pragma once
// Switches on the first child of the object tagged "booost" (the boost
// effect) when the driving scene starts. The stunt car controller's camera
// pull-in switches it off again.

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"

class BoostChildEnabler : public rw::Component {
    RW_COMPONENT(BoostChildEnabler)
public:
    rw::ObjectRef boostEffect_;

    static void declare(rw::ClassBuilder<BoostChildEnabler>& c) {
        c.field("Bostshashka", &BoostChildEnabler::boostEffect_);
    }

protected:
    void beforeFirstFrame() override;
};
