#pragma once
// The window's events: SDL's queue each frame (quit, pointer, keys, focus,
// gamepads coming and going), read through the player's action map
// (engine/action_map.h) with SDL's game controller database into the
// engine's actions (engine/action_input.h), which the game's components
// read; a press also presses the scene's buttons of the action's
// shortcuts. The window's own keys ask for fullscreen (F11, Alt+Enter) and
// a screenshot (F12). Pads rumble on landings and crashes when the setting
// allows.
//
// While a menu is up (UiLayer::menuUp) the keys and pads work its focus
// instead of the game's actions: arrows, Tab/Shift+Tab, the d-pad and the
// left stick move it; Return, Space and the pad's A press; Esc, B and
// Start go back (the pause shortcut, else the back one). Inside the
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
    // `screenOpen`: the game's screen takes the pointer and the keys.
    Requests poll(UiLayer& ui, SettingsScreen& settings, bool screenOpen = false);
    // Hands what the keys and pads hold to the engine's actions, before
    // each frame.
    void feedActions();
    // Rumbles the pads when the first running car lands or crashes.
    void watchVehicle(double dt);

private:
    void handleKey(const SDL_Event& e, UiLayer& ui, SettingsScreen& settings, Requests& out);
    void handlePad(const SDL_Event& e, UiLayer& ui, SettingsScreen& settings);
    // The pad's own labels for the settings screen, from the newest pad.
    void showPadStyle(SettingsScreen& settings) const;
    void pressed(const std::vector<const ActionDefinition*>& actions);
    // 0 .. 1: how far the action's inputs are held; `analog` counts only
    // stick and trigger axes, otherwise only keys and buttons.
    float held(const std::string& action, bool analog) const;
    void rumble(float strength, int milliseconds);

    Engine& engine_;
    std::vector<std::string> keys_;  // key names held down
    std::vector<_SDL_GameController*> pads_;
    ObjectRef car_;  // the car watched last frame
    RumbleWatch rumbleWatch_;
    bool menuUp_ = true;  // from the last layout: the actions get nothing
    // The left stick moves the focus once per push: -1, 0 or 1 on each axis.
    int stickX_ = 0, stickY_ = 0;
};

}  // namespace rw
