/*
 * Hands the widget component types to the class registry in a single function, one call per type.
 */
#include "engine/widgets/register_widgets.h"

#include "engine/class_info.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/panel_switch.h"
#include "engine/widgets/settings_opener.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "engine/widgets/ui_rect.h"

namespace rw {

void registerWidgets(ClassRegistry& c) {
    // A further widget needs its header above and a line here.
    c.add<Button>();
    c.add<Slider>();
    c.add<Text>();
    c.add<Image>();
    c.add<UiRect>();
    c.add<SettingsOpener>();
    c.add<PanelSwitch>();
}

}  // namespace rw
