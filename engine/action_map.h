#pragma once
// Input as named actions. The game defines its actions once at start-up
// (ActionSet: a name, a label, default keys and gamepad inputs, and the
// button shortcuts a press of it presses); the player's bindings
// (ActionMap) and the settings file and screen follow that list, and code
// asks for an action by name (engine/action_input.h). The engine names no
// action of its own.
//
// Inputs are named as SDL names them, so this file needs no SDL: keys by
// their key names ("Up", "W", "Left Shift"), gamepad inputs by the game
// controller database's button names ("a", "start", "dpup") and axis
// names, a stick axis with the direction that counts ("leftx-", "leftx+")
// and a trigger plain ("righttrigger"). Each action has two key slots and
// two gamepad slots; "" is an empty slot.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

constexpr size_t kBindingSlots = 2;
enum class InputDevice { Key, Pad };
using BindingSlots = std::array<std::string, kBindingSlots>;

struct ActionDefinition {
    std::string name;   // in code and the settings file: "nitro"
    std::string label;  // on the settings screen: "Brake / reverse"
    BindingSlots keys;  // the default keys
    BindingSlots pad;   // the default gamepad inputs
    // The scene's buttons a press presses, by their `shortcut`: the first
    // one that is running and interactable ("pause", else "back").
    std::vector<std::string> shortcuts;
};

// The game's actions, in the order the settings list them. Defined before
// an engine starts and alive as long as it runs.
class ActionSet {
public:
    // Adds an action. A name defined twice is a programmer error.
    ActionSet& define(ActionDefinition action);
    const std::vector<ActionDefinition>& all() const { return actions_; }
    const ActionDefinition* find(std::string_view name) const;

private:
    std::vector<ActionDefinition> actions_;
};

// The player's bindings of every action of a set.
class ActionMap {
public:
    using Slots = BindingSlots;

    ActionMap() = default;  // no actions
    // The set's default bindings. `actions` outlives the map.
    explicit ActionMap(const ActionSet& actions);
    ActionMap defaults() const { return actions_ ? ActionMap(*actions_) : ActionMap(); }

    // The actions bound, in their order.
    const std::vector<ActionDefinition>& actions() const;

    // Empty slots for a name that is not an action.
    const Slots& bindings(std::string_view action, InputDevice d) const;
    // Binds `input` to slot `slot` of `action`; the same input leaves any
    // other action or slot it was bound to, so one press never means two
    // actions.
    void bind(std::string_view action, InputDevice d, size_t slot, const std::string& input);
    void clear(std::string_view action, InputDevice d, size_t slot) { bind(action, d, slot, ""); }
    void setSlots(std::string_view action, InputDevice d, const Slots& slots);

    // The actions that an input is bound to (at most one after `bind`).
    std::vector<const ActionDefinition*> actionsFor(InputDevice d, std::string_view input) const;

    // "Up, W": a slot list as the config file writes it; "" for none bound.
    std::string formatSlots(std::string_view action, InputDevice d) const;
    // The reverse: at most kBindingSlots names parted by ", ", each
    // non-empty. Nothing when the text does not read.
    static std::optional<Slots> parseSlots(std::string_view text);

    bool operator==(const ActionMap& o) const { return slots_ == o.slots_; }

private:
    int indexOf(std::string_view action) const;

    const ActionSet* actions_ = nullptr;
    std::vector<std::array<Slots, 2>> slots_;  // per action: keys, pad
};

}  // namespace rw
