/*
 * Adds the menu's component classes to the class registry that the caller passes in.
 */
#include "menu/components.h"

#include "engine/class_info.h"
#include "menu/game_mode_picker.h"
#include "menu/main_menu.h"
#include "menu/promotion_icon.h"

void registerMenuComponents(rw::ClassRegistry& classes) {
    classes.add<MainMenu>();
    classes.add<PromotionIcon>();
    classes.add<GameModePicker>();
}
