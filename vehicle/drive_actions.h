#pragma once
// The game's input actions, defined once here (name, settings label,
// default keys and gamepad inputs, the button shortcuts a press presses),
// and how the driving ones become a car's input: the keys and pads that
// hold accelerate, brake, steering, handbrake and nitro, mapped through
// the reverse pedal's rule and the stick's dead zone.

#include <string_view>

namespace rw {
class ActionInput;
class ActionSet;
}  // namespace rw

namespace actions {

inline constexpr std::string_view kAccelerate = "accelerate";
inline constexpr std::string_view kBrake = "brake";
inline constexpr std::string_view kSteerLeft = "steer_left";
inline constexpr std::string_view kSteerRight = "steer_right";
inline constexpr std::string_view kHandbrake = "handbrake";
inline constexpr std::string_view kNitro = "nitro";
inline constexpr std::string_view kCamera = "camera";
inline constexpr std::string_view kPause = "pause";

// Every action of the game, in the order the settings screen lists them.
void defineGameActions(rw::ActionSet& set);

}  // namespace actions

// What the player's controls hold.
struct DriveControls {
    bool accelerate = false, reverse = false, left = false, right = false;
    bool handbrake = false, nitro = false;
    float stickX = 0;        // -1 .. 1, left stick
    float rightTrigger = 0;  // 0 .. 1, accelerates
    float leftTrigger = 0;   // 0 .. 1, brakes, then reverses
};

// Input for a vehicle controller: throttle -1 (reverse) .. 1, steer
// -1 (left) .. 1 (right), brake 0 .. 1.
struct DriveInput {
    float throttle = 0, steer = 0, brake = 0;
    bool handbrake = false, nitro = false;
    bool operator==(const DriveInput&) const = default;
};

// The reverse pedal brakes while the car still rolls forward faster than
// this (metres per second), and drives it backwards once it has stopped.
constexpr float kReverseBelowSpeed = 1.0f;
// Stick travel ignored around the centre.
constexpr float kStickDeadZone = 0.15f;

DriveControls readDriveControls(const rw::ActionInput& input);
DriveInput mapDriveInput(const DriveControls& c, float forwardSpeed);
