#pragma once
// Opens the player's settings screen: a scene's "Settings" button binds its
// tap to `open`. The window shows the screen (engine/window/settings_screen.h);
// headless runs only note the request.

#include "engine/class_info.h"
#include "engine/component.h"

namespace rw {

class SettingsOpener : public Component {
    RW_COMPONENT(SettingsOpener)
public:
    void open();

    static void declare(ClassBuilder<SettingsOpener>& c) { c.op("open", &SettingsOpener::open); }
};

}  // namespace rw
