#pragma once
// A button widget. A tap calls the operations bound to it in the scene,
// in order, each on its target component, with an optional integer.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/class_info.h"
#include "engine/component.h"

namespace rw {

struct ButtonBinding {
    AnyCompRef target;
    std::string op;
    bool hasArg = false;
    int32_t arg = 0;
};

class Button : public Component {
    RW_COMPONENT(Button)
public:
    bool interactable = true;
    std::vector<ButtonBinding> bindings;

    // A player's tap. Refused (false) when the object is not active in the
    // hierarchy, the button is disabled, or it is not interactable.
    bool press();

    static void declare(ClassBuilder<Button>& c);
};

}  // namespace rw
