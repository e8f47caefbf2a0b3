/*
 * Holds each action's slots in a list parallel to the set's definitions, so one index found by
 * name serves both. After construction, slots change only through bind, which takes an input away
 * from its other holders on the same device; the constructor copies the defaults as they are,
 * shared inputs included. Names are looked up by linear search, and an unknown one gives empty
 * slots or no change.
 */
#include "engine/action_map.h"

#include <cassert>

namespace rw {

namespace {

std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

const std::vector<ActionDefinition> kNoActions;

}  // namespace

// Adding may move the stored definitions, so a pointer from find must not be kept across a call.
ActionSet& ActionSet::define(ActionDefinition action) {
    assert(!action.name.empty() && !find(action.name) && "an action is defined once, with a name");
    actions_.push_back(std::move(action));
    return *this;
}

const ActionDefinition* ActionSet::find(std::string_view name) const {
    for (const ActionDefinition& a : actions_)
        if (a.name == name) return &a;
    return nullptr;
}

// Slots are made here and nowhere else, so the set must be complete before a map is built from it.
ActionMap::ActionMap(const ActionSet& actions) : actions_(&actions) {
    for (const ActionDefinition& a : actions.all()) slots_.push_back({a.keys, a.pad});
}

const std::vector<ActionDefinition>& ActionMap::actions() const {
    return actions_ ? actions_->all() : kNoActions;
}

int ActionMap::indexOf(std::string_view action) const {
    const auto& all = actions();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].name == action) return int(i);
    return -1;
}

const ActionMap::Slots& ActionMap::bindings(std::string_view action, InputDevice d) const {
    static const Slots kNone{};
    int i = indexOf(action);
    return i < 0 ? kNone : slots_[size_t(i)][size_t(d)];
}

void ActionMap::bind(std::string_view action, InputDevice d, size_t slot, const std::string& input) {
    int i = indexOf(action);
    if (i < 0 || slot >= kBindingSlots) return;
    // Clearing comes before the write, or the new slot would be wiped too. With "Up" and "W"
    // bound, putting "W" in slot 0 leaves "W" and an empty slot 1.
    if (!input.empty())
        for (auto& perAction : slots_)
            for (std::string& s : perAction[size_t(d)])
                if (s == input) s.clear();
    slots_[size_t(i)][size_t(d)][slot] = input;
}

void ActionMap::setSlots(std::string_view action, InputDevice d, const Slots& slots) {
    // A name given twice ends in the later slot only, as the second bind clears the first.
    for (size_t i = 0; i < kBindingSlots; ++i) bind(action, d, i, slots[i]);
}

std::vector<const ActionDefinition*> ActionMap::actionsFor(InputDevice d, std::string_view input) const {
    std::vector<const ActionDefinition*> out;
    if (input.empty()) return out;
    const auto& all = actions();
    for (size_t i = 0; i < all.size(); ++i)
        for (const std::string& s : slots_[i][size_t(d)])
            if (s == input) {
                out.push_back(&all[i]);
                // Lists an action once even if both its slots hold the input.
                break;
            }
    return out;
}

std::string ActionMap::formatSlots(std::string_view action, InputDevice d) const {
    std::string out;
    for (const std::string& s : bindings(action, d)) {
        // Positions are lost here: an empty slot 0 with "W" in slot 1 gives "W", which parses back
        // into slot 0.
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
        // Tested before the write, so a third name refuses the whole text instead of running past
        // the array.
        if (item.empty() || n == kBindingSlots) return std::nullopt;
        slots[n++] = std::string(item);
        if (sep == std::string_view::npos) break;
        text = text.substr(sep + 2);
    }
    return slots;
}

}  // namespace rw
