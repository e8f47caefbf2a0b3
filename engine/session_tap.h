#pragma once
// A session tap sees, and may steer, the few points through which a player
// changes the course of a game: a scene coming to life, the start and end
// of each frame and each physics step, button taps, and the moments at
// which the active car's controller takes in its input. Everything else in
// a frame follows from these for a given start state, so a tap can record
// a run and play it back exactly. The engine holds at most one tap; it
// does not own it.

#include <string>

namespace rw {

class Button;
class VehicleController;

// Where the controller takes in its input: its per-frame step (steering
// follows the input there) and the start of its physics step (pedals,
// nitro, handbrake).
enum class InputPoint { Frame, Physics };

class SessionTap {
public:
    virtual ~SessionTap() = default;
    // A scene's objects are staged, the old scene is gone; nothing of the
    // new one has run yet.
    virtual void sceneStarting(const std::string& /*name*/) {}
    // Before anything of a frame of `realDt` seconds runs: the clock has
    // not advanced yet.
    virtual void frameStarting(double /*realDt*/) {}
    // Before a physics step: its components' physics steps, the physics
    // world's step and its trigger events follow.
    virtual void physicsStepping() {}
    // After the physics world's step and its trigger events.
    virtual void physicsStepped() {}
    // After the frame, before a pending scene load.
    virtual void frameEnded() {}
    // The active car is about to use `car.throttle` and the other input
    // fields; the tap may read or replace them.
    virtual void vehicleInput(VehicleController& /*car*/, InputPoint) {}
    // A button is about to run its bindings. False refuses the tap (while
    // a recorded run plays, the player's own taps must not change it).
    virtual bool buttonPressing(Button& /*button*/) { return true; }
};

}  // namespace rw
