#pragma once
// What a button shows and hides on a tap, authored with the scene: a
// button binds its tap to `Switch` after its own operations, so a screen
// change that the code leaves to the scene needs no code of its own. The
// objects to hide go first, then the objects to show, so one object in
// both lists ends shown.

#include <vector>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace rw {

class PanelSwitch : public Component {
    RW_COMPONENT(PanelSwitch)
public:
    std::vector<ObjectRef> show;
    std::vector<ObjectRef> hide;

    void flip();

    static void declare(ClassBuilder<PanelSwitch>& c) {
        c.field("show", &PanelSwitch::show).field("hide", &PanelSwitch::hide);
        c.op("Switch", &PanelSwitch::flip);
    }
};

}  // namespace rw
