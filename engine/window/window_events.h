#pragma once
// The window's events: SDL's queue each frame (quit, pointer, keys, focus,
// gamepads coming and going), read through the player's action map
// (engine/action_map.h) with SDL's game controller database; the held
// actions feed the car being driven, the pressed ones press the scene's
// buttons of that shortcut ("pause", else "back"; "camera"), and the
// window's own keys ask for fullscreen (F11, Alt+Enter) and a screenshot
// (F12). Pads rumble on landings and crashes when the setting allows.
//
// While a menu is up (UiLayer::menuUp) the keys and pads work its focus
// instead of the car: arrows, Tab/Shift+Tab, the d-pad and the left stick
// move it; Return, Space and the pad's A press; Esc, B and Start go back
// (the "pause" action: the pause button, else the "back" one). Inside the
// settings screen ImGui's own navigation does the same.

#include <string>
#include <vector>

#include "engine/action_map.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/rumble_watch.h"
#include "engine/window_math.h"

struct _SDL_GameController;
union SDL_Event;

namespace rw {

class Engine;
class SettingsScreen;
class UiLayer;

class WindowEvents {
public:
    explicit WindowEvents(Engine& engine) : engine_(engine) {}
    WindowEvents(const WindowEvents&) = delete;
    WindowEvents& operator=(const WindowEvents&) = delete;
    ~WindowEvents();

    // What this frame's events ask of the window itself.
    struct Requests {
        bool closed = false;
        bool toggleFullscreen = false;
        bool screenshot = false;
    };
    // Takes every queued event. Pointer events go to `ui` unless the
    // settings screen is up; inputs to bind go to the screen.
    Requests poll(UiLayer& ui, SettingsScreen& settings);
    // Hands the held actions to the first running vehicle controller, and
    // rumbles the pads when it lands or crashes.
    void feedVehicle(double dt);

private:
    void handleKey(const SDL_Event& e, UiLayer& ui, SettingsScreen& settings, Requests& out);
    void handlePad(const SDL_Event& e, UiLayer& ui, SettingsScreen& settings);
    // The pad's own labels for the settings screen, from the newest pad.
    void showPadStyle(SettingsScreen& settings) const;
    void pressed(const std::vector<InputAction>& actions);
    // 0 .. 1: how far the action's inputs are held; `analog` counts only
    // stick and trigger axes, otherwise only keys and buttons.
    float held(InputAction a, bool analog) const;
    DriveControls read() const;
    void rumble(float strength, int milliseconds);

    Engine& engine_;
    std::vector<std::string> keys_;  // key names held down
    std::vector<_SDL_GameController*> pads_;
    // The car fed last frame and where it was, to tell its speed along its
    // forward axis (which decides whether the reverse pedal brakes or reverses).
    ObjectRef car_;
    Vec3 lastPos_;
    RumbleWatch rumbleWatch_;
    bool menuUp_ = true;  // from the last layout: no input reaches the car
    // The left stick moves the focus once per push: -1, 0 or 1 on each axis.
    int stickX_ = 0, stickY_ = 0;
};

}  // namespace rw
