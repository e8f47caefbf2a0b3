#include "engine/action_map.h"

namespace rw {

namespace {

struct ActionInfo {
    InputAction action;
    std::string_view name, label;
    ActionMap::Slots keys, pad;
};

// One row per action: its name, its label and its default bindings.
const std::array<ActionInfo, kInputActionCount>& actionTable() {
    static const std::array<ActionInfo, kInputActionCount> table{{
        {InputAction::Accelerate, "accelerate", "Accelerate", {"Up", "W"}, {"righttrigger", "dpup"}},
        {InputAction::Brake, "brake", "Brake / reverse", {"Down", "S"}, {"lefttrigger", "dpdown"}},
        {InputAction::SteerLeft, "steer_left", "Steer left", {"Left", "A"}, {"leftx-", "dpleft"}},
        {InputAction::SteerRight, "steer_right", "Steer right", {"Right", "D"}, {"leftx+", "dpright"}},
        {InputAction::Handbrake, "handbrake", "Handbrake", {"Space", ""}, {"b", ""}},
        {InputAction::Nitro, "nitro", "Nitro", {"Left Shift", ""}, {"a", ""}},
        {InputAction::Camera, "camera", "Camera", {"C", ""}, {"y", ""}},
        {InputAction::Pause, "pause", "Pause", {"Escape", "P"}, {"start", ""}},
        {InputAction::Respawn, "respawn", "Back on the road", {"R", ""}, {"back", ""}},
    }};
    return table;
}

std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::string_view actionName(InputAction a) { return actionTable()[size_t(a)].name; }
std::string_view actionLabel(InputAction a) { return actionTable()[size_t(a)].label; }

std::optional<InputAction> actionFromName(std::string_view name) {
    for (const ActionInfo& i : actionTable())
        if (i.name == name) return i.action;
    return std::nullopt;
}

const std::array<InputAction, kInputActionCount>& allActions() {
    static const std::array<InputAction, kInputActionCount> all = [] {
        std::array<InputAction, kInputActionCount> a{};
        for (size_t i = 0; i < a.size(); ++i) a[i] = actionTable()[i].action;
        return a;
    }();
    return all;
}

ActionMap ActionMap::defaults() {
    ActionMap m;
    for (const ActionInfo& i : actionTable()) {
        m.slots_[size_t(i.action)][size_t(InputDevice::Key)] = i.keys;
        m.slots_[size_t(i.action)][size_t(InputDevice::Pad)] = i.pad;
    }
    return m;
}

const ActionMap::Slots& ActionMap::bindings(InputAction a, InputDevice d) const {
    return slots_[size_t(a)][size_t(d)];
}

void ActionMap::bind(InputAction a, InputDevice d, size_t slot, const std::string& input) {
    if (slot >= kBindingSlots) return;
    if (!input.empty())
        for (auto& perAction : slots_)
            for (std::string& s : perAction[size_t(d)])
                if (s == input) s.clear();
    slots_[size_t(a)][size_t(d)][slot] = input;
}

void ActionMap::setSlots(InputAction a, InputDevice d, const Slots& slots) {
    for (size_t i = 0; i < kBindingSlots; ++i) bind(a, d, i, slots[i]);
}

std::vector<InputAction> ActionMap::actionsFor(InputDevice d, std::string_view input) const {
    std::vector<InputAction> out;
    if (input.empty()) return out;
    for (InputAction a : allActions())
        for (const std::string& s : bindings(a, d))
            if (s == input) {
                out.push_back(a);
                break;
            }
    return out;
}

std::string ActionMap::formatSlots(InputAction a, InputDevice d) const {
    std::string out;
    for (const std::string& s : bindings(a, d)) {
        if (s.empty()) continue;
        if (!out.empty()) out += ", ";
        out += s;
    }
    return out;
}

std::optional<ActionMap::Slots> ActionMap::parseSlots(std::string_view text) {
    Slots slots;
    text = trim(text);
    if (text.empty()) return slots;
    // Items part at ", " (comma and space): the comma key is itself named
    // "," and the keypad's "Keypad ,", so a bare comma cannot part them.
    size_t n = 0;
    while (true) {
        size_t sep = text.find(", ");
        std::string_view item = trim(text.substr(0, sep));
        if (item.empty() || n == kBindingSlots) return std::nullopt;
        slots[n++] = std::string(item);
        if (sep == std::string_view::npos) break;
        text = text.substr(sep + 2);
    }
    return slots;
}

}  // namespace rw
