/*
 * Logs the opening and hands the request to the engine; it shows nothing itself.
 */
#include "engine/widgets/settings_opener.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace rw {

void SettingsOpener::open() {
    engine().log().write("Settings screen opened");
    engine().requestSettingsScreen();
}

}  // namespace rw
