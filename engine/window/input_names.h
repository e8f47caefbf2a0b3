#pragma once
// The input names of the settings file checked against the ones SDL knows:
// a key name SDL has no key for, or a gamepad name that is neither a button
// nor an axis, would leave its action without that input and without a
// word. Such a name is taken out of its slot and told; an action left with
// no input of that kind gets its default ones back.

#include <string>
#include <string_view>
#include <vector>

#include "engine/action_map.h"
#include "engine/pad_labels.h"

namespace rw {

bool knownKeyName(std::string_view name);
// The labels a pad of SDL's controller type `sdlType` prints on its buttons.
PadStyle padStyleOfType(int sdlType);
// The style of the pad plugged in last (Generic with none).
PadStyle pluggedPadStyle();
bool knownPadName(std::string_view name);

// One line for each name taken out, naming the setting, the name and what
// the action keeps.
std::vector<std::string> repairUnknownInputs(ActionMap& map);

}  // namespace rw
