#pragma once
// A button widget. A tap calls the operations bound to it in the scene,
// in order, each on its target component, with an optional integer.
//
// `shortcut` names a player action that presses the button as a tap would
// (the window's keys and gamepad, the driver's `shortcut`): "pause" for a
// run's pause button, "back" for what closes a panel or resumes, "camera",
// "respawn" for what puts the car back on the road. The scene
// says which button that is, so the engine needs no game knowledge.
//
// `defaultFocus` marks the button the keyboard and gamepad focus lands on
// when its screen opens (the main action of a panel).

#include <cstdint>
#include <string>
#include <string_view>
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
    std::string shortcut;
    bool defaultFocus = false;
    std::vector<ButtonBinding> bindings;

    // A player's tap. Refused (false) when the object is not active in the
    // hierarchy, the button is disabled, or it is not interactable.
    bool press();

    static void declare(ClassBuilder<Button>& c);
};

class Engine;

// Presses the running, interactable button with this shortcut that is drawn
// last (on top). False when there is none.
bool pressShortcut(Engine& engine, std::string_view shortcut);

}  // namespace rw
