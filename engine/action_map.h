#pragma once
// The player's actions and the inputs bound to them. Inputs are named as
// SDL names them, so this file needs no SDL: keys by their key names ("Up",
// "W", "Left Shift"), gamepad inputs by the game controller database's
// button names ("a", "start", "dpup") and axis names, a stick axis with the
// direction that counts ("leftx-", "leftx+") and a trigger plain
// ("righttrigger"). Each action has two key slots and two gamepad slots;
// "" is an empty slot.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

enum class InputAction { Accelerate, Brake, SteerLeft, SteerRight, Handbrake, Nitro, Camera, Pause, Respawn };
constexpr size_t kInputActionCount = 9;
constexpr size_t kBindingSlots = 2;
enum class InputDevice { Key, Pad };

// "accelerate", "brake", "steer_left", "steer_right", "handbrake", "nitro",
// "camera", "pause", "respawn": the names in the config file.
std::string_view actionName(InputAction a);
// What the settings screen calls it ("Brake / reverse").
std::string_view actionLabel(InputAction a);
std::optional<InputAction> actionFromName(std::string_view name);
const std::array<InputAction, kInputActionCount>& allActions();

class ActionMap {
public:
    using Slots = std::array<std::string, kBindingSlots>;

    // The game's default keys and gamepad.
    static ActionMap defaults();

    const Slots& bindings(InputAction a, InputDevice d) const;
    // Binds `input` to slot `slot` of `a`; the same input leaves any other
    // action or slot it was bound to, so one press never means two actions.
    void bind(InputAction a, InputDevice d, size_t slot, const std::string& input);
    void clear(InputAction a, InputDevice d, size_t slot) { bind(a, d, slot, ""); }
    void setSlots(InputAction a, InputDevice d, const Slots& slots);

    // The actions that an input is bound to (at most one after `bind`).
    std::vector<InputAction> actionsFor(InputDevice d, std::string_view input) const;

    // "Up, W": a slot list as the config file writes it; "" for none bound.
    std::string formatSlots(InputAction a, InputDevice d) const;
    // The reverse: at most kBindingSlots names parted by ", ", each
    // non-empty. Nothing when the text does not read.
    static std::optional<Slots> parseSlots(std::string_view text);

    bool operator==(const ActionMap&) const = default;

private:
    std::array<std::array<Slots, 2>, kInputActionCount> slots_{};
};

}  // namespace rw
