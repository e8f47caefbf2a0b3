/*
 * Asks SDL whether it recognises the names held in an action map, rewrites the slots that hold
 * unrecognised ones, and maps SDL's controller types to label styles. The repair works per action
 * and per device, so a bad gamepad name leaves that action's keys alone.
 */
#include "engine/window/input_names.h"

#include <SDL.h>

namespace rw {

bool knownKeyName(std::string_view name) {
    return !name.empty() && SDL_GetKeyFromName(std::string(name).c_str()) != SDLK_UNKNOWN;
}

bool knownPadName(std::string_view name) {
    // SDL wants a terminated string, which a string_view does not promise.
    std::string n(name);
    if (SDL_GameControllerGetButtonFromString(n.c_str()) != SDL_CONTROLLER_BUTTON_INVALID) return true;
    // One trailing sign picks half of an axis, so "leftx-" is checked as "leftx"; a bare "-" ends
    // up empty and is refused.
    if (!n.empty() && (n.back() == '-' || n.back() == '+')) n.pop_back();
    return !n.empty() && SDL_GameControllerGetAxisFromString(n.c_str()) != SDL_CONTROLLER_AXIS_INVALID;
}

std::vector<std::string> repairUnknownInputs(ActionMap& map) {
    std::vector<std::string> told;
    const ActionMap defaults = map.defaults();
    for (const ActionDefinition& action : map.actions())
        for (InputDevice d : {InputDevice::Key, InputDevice::Pad}) {
            const std::string& a = action.name;
            ActionMap::Slots slots = map.bindings(a, d), kept{};
            std::vector<std::string> unknown;
            size_t n = 0;
            // Known names close up towards the first slot, in their old order.
            for (const std::string& s : slots) {
                if (s.empty()) continue;
                if (d == InputDevice::Key ? knownKeyName(s) : knownPadName(s)) kept[n++] = s;
                else unknown.push_back(s);
            }
            // Slots that are merely empty count as no error, so an action left unbound stays
            // unbound.
            if (unknown.empty()) continue;
            const bool none = n == 0;
            if (none) kept = defaults.bindings(a, d);
            map.setSlots(a, d, kept);
            const std::string setting = std::string(d == InputDevice::Key ? "key." : "pad.") + a;
            // Built after setSlots, so each line shows the bindings now in force.
            for (const std::string& u : unknown)
                told.push_back("Settings: " + setting + " names no " + (d == InputDevice::Key ? "key" : "gamepad input") +
                               " \"" + u + "\"; " + (none ? "using its default " : "keeping ") +
                               map.formatSlots(a, d));
        }
    return told;
}

PadStyle padStyleOfType(int sdlType) {
    switch (SDL_GameControllerType(sdlType)) {
    case SDL_CONTROLLER_TYPE_XBOX360:
    case SDL_CONTROLLER_TYPE_XBOXONE: return PadStyle::Xbox;
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5: return PadStyle::PlayStation;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO: return PadStyle::Nintendo;
    default: return PadStyle::Generic;
    }
}

PadStyle pluggedPadStyle() {
    // Goes from the highest index down, passing over joysticks SDL has no controller mapping for.
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
        if (SDL_IsGameController(i)) return padStyleOfType(SDL_GameControllerTypeForIndex(i));
    return PadStyle::Generic;
}

}  // namespace rw
