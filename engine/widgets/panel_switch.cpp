/*
 * Turns one list of objects off, then another list on.
 */
#include "engine/widgets/panel_switch.h"

#include "engine/scene_object.h"

namespace rw {

void PanelSwitch::flip() {
    for (const ObjectRef& o : hide) setActive(o, false);
    for (const ObjectRef& o : show) setActive(o, true);
}

}  // namespace rw
