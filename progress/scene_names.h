#pragma once
// The names the game's code looks for in its authored scenes: the scenes
// themselves, the tags of the objects it finds or recognises, and the names
// it finds objects by. The scene tools in tools/ write the same texts.

#include <string_view>

namespace scenes {

inline constexpr std::string_view kMenu = "GUI";
inline constexpr std::string_view kDriving = "GamePlay";

}  // namespace scenes

namespace tags {

inline constexpr std::string_view kPlayer = "Player";              // a car's root
inline constexpr std::string_view kSpikes = "Sspikes";             // a spike strip
inline constexpr std::string_view kResetHolder = "ResetCarr";      // holds the reset controller
inline constexpr std::string_view kRewardCoins = "RewardCoinss";   // the rewarded-coins panel
inline constexpr std::string_view kBoost = "booost";               // the nitro's camera pull-in point
inline constexpr std::string_view kShadow = "shadow";              // the car's drop shadow
inline constexpr std::string_view kDownForce = "DownForce";        // switches airborne handling on
inline constexpr std::string_view kUpForce = "UpForce";            // and off
inline constexpr std::string_view kStuntStart = "start_stunt";     // slow motion on
inline constexpr std::string_view kStuntEnd = "End_stunt";         // and off

}  // namespace tags

namespace names {

inline constexpr std::string_view kOuter = "Outer";  // carries the dialogs' animator

}  // namespace names
