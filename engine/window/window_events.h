#pragma once
// The window's events: SDL's queue each frame (quit, pointer, keys, focus,
// gamepads coming and going), the controls the player holds, and feeding
// them to the car being driven.

#include <set>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/window_math.h"

struct _SDL_GameController;

namespace rw {

class Engine;
class UiLayer;

class WindowEvents {
public:
    WindowEvents() = default;
    WindowEvents(const WindowEvents&) = delete;
    WindowEvents& operator=(const WindowEvents&) = delete;
    ~WindowEvents();

    // Takes every queued event; pointer events go to `ui`. False once the
    // window was closed.
    bool poll(UiLayer& ui);
    // Hands the held controls to the first running vehicle controller.
    void feedVehicle(Engine& engine, double dt);

private:
    DriveControls read() const;

    std::set<int> held_;  // SDL scancodes
    _SDL_GameController* pad_ = nullptr;
    // The car fed last frame and where it was, to tell its speed along its
    // forward axis (which decides whether the reverse pedal brakes or reverses).
    ObjectRef car_;
    Vec3 lastPos_;
};

}  // namespace rw
