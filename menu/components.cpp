#include "app/register_game.h"
#include "engine/class_info.h"

void registerMenuComponents(rw::ClassRegistry&) {}
