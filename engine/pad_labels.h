#pragma once
// What a gamepad input is called on the pad in the player's hands: the
// controller database names buttons by their place ("a" is the bottom face
// button), while the pads print their own labels on them (Cross on one,
// B on another). Kept apart from SDL so it can be tested without a pad.

#include <string>
#include <string_view>

namespace rw {

enum class PadStyle { Generic, Xbox, PlayStation, Nintendo };

// The label of a bound input name ("a", "lefttrigger", "leftx-", "dpup")
// as that style of pad shows it; an unknown name comes back as it is.
std::string padInputLabel(std::string_view input, PadStyle style);

}  // namespace rw
