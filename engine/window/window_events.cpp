/*
 * Turns SDL events into action presses, menu focus moves, pointer calls and captured bindings.
 * poll drains the queue and hands keys to handleKey and whatever it does not treat itself to
 * handlePad; both let a binding in progress go first, then an open settings screen, then a menu,
 * and the actions last. Presses act at once, while held input is sampled by feedActions from the
 * key list and the pads. feedActions relies on the menu flag that poll sets at its end, so poll
 * comes first. watchVehicle turns the driven car's motion into rumble on the same pads.
 */
#include "engine/window/window_events.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/pad_labels.h"
#include "engine/player_config.h"
#include "engine/scene_object.h"
#include "engine/vehicle_look.h"
#include "engine/widgets/button.h"
#include "engine/window/input_names.h"
#include "engine/window/settings_screen.h"
#include "engine/window/ui_layer.h"

namespace rw {

namespace {

// A stick or trigger moved this far names itself when binding.
constexpr float kBindAxisTravel = 0.6f;
// The left stick moves a menu's focus when pushed this far, and again
// only after it came back inside the second.
constexpr float kMenuStickPush = 0.6f;
// The gap to the push threshold stops a wavering stick from repeating: 0.65, 0.55, 0.65 is one
// move, and only a value below 0.3 allows the next.
constexpr float kMenuStickRest = 0.3f;

PadStyle padStyle(SDL_GameController* pad) { return padStyleOfType(SDL_GameControllerGetType(pad)); }

// Gives 0 to 1 for an axis and -1 for a name that is no axis, so the caller can tell a button from
// an axis at rest. A raw leftx of -16384 is about 0.5 for "leftx-" and is clamped to 0 for
// "leftx+".
float axisValue(SDL_GameController* pad, const std::string& input) {
    // "leftx-" / "leftx+": one direction of a stick axis; a trigger plain.
    std::string name = input;
    float sign = 0;
    if (!name.empty() && (name.back() == '-' || name.back() == '+')) {
        sign = name.back() == '-' ? -1.0f : 1.0f;
        name.pop_back();
    }
    SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
    if (axis == SDL_CONTROLLER_AXIS_INVALID) return -1;  // not an axis
    float v = float(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
    if (sign != 0) v *= sign;
    return std::clamp(v, 0.0f, 1.0f);
}

std::string padName(SDL_GameController* pad) {
    const char* n = SDL_GameControllerName(pad);
    // SDL may have no name for a pad, and a std::string must not be built from null.
    return n ? n : "gamepad";
}

}  // namespace

WindowEvents::~WindowEvents() {
    // Pads unplugged earlier were closed and erased in handlePad, so each one is closed once.
    for (SDL_GameController* p : pads_) SDL_GameControllerClose(p);
}

// The shortcuts of an action are tried in order until one is taken, so one action presses at most
// one button.
void WindowEvents::pressed(const std::vector<const ActionDefinition*>& actions) {
    for (const ActionDefinition* a : actions) {
        engine_.input().press(a->name);
        for (const std::string& shortcut : a->shortcuts)
            if (pressShortcut(engine_, shortcut)) break;
    }
}

void WindowEvents::showPadStyle(SettingsScreen& settings) const {
    // The pad connected last decides the labels; when it goes, the one connected before it takes
    // over.
    settings.setPadStyle(pads_.empty() ? PadStyle::Generic : padStyle(pads_.back()));
}

void WindowEvents::handleKey(const SDL_Event& e, UiLayer& ui, SettingsScreen& settings, Requests& out) {
    SDL_Scancode code = e.key.keysym.scancode;
    std::string name = SDL_GetScancodeName(code);
    bool down = e.type == SDL_KEYDOWN;
    if (!down) {
        // Releases are handled before any of the checks below, so a key let go during a capture or
        // in the settings does not stay held.
        keys_.erase(std::remove(keys_.begin(), keys_.end(), name), keys_.end());
        return;
    }
    // Auto-repeat is dropped here, so holding a key fires its action or moves the focus once.
    if (e.key.repeat) return;
    if (settings.capturing()) {
        // Escape, Delete and Backspace are taken as commands and so cannot be bound themselves.
        // While a pad input is awaited, other keys are swallowed without effect.
        if (code == SDL_SCANCODE_ESCAPE) settings.cancelCapture();
        else if (code == SDL_SCANCODE_DELETE || code == SDL_SCANCODE_BACKSPACE) settings.captured(engine_, "");
        else if (!settings.capturingPad() && !name.empty()) settings.captured(engine_, name);
        return;
    }
    // The window's own keys, whatever the bindings.
    if (code == SDL_SCANCODE_F11 || (code == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
        out.toggleFullscreen = true;
        return;
    }
    if (code == SDL_SCANCODE_F12) {
        out.screenshot = true;
        return;
    }
    if (settings.isOpen()) {
        if (code == SDL_SCANCODE_ESCAPE) settings.close(engine_);
        return;  // the screen has the keyboard
    }
    // Held keys are kept under a menu too, so a key held as the menu goes
    // (the throttle before Start) drives at once; the actions get nothing
    // while a menu is up (feedActions).
    if (std::find(keys_.begin(), keys_.end(), name) == keys_.end()) keys_.push_back(name);
    if (ui.menuUp()) {
        // Each of these keys returns, so an action bound to it does not fire as well.
        switch (code) {
        case SDL_SCANCODE_UP: ui.moveFocus(FocusMove::Up); return;
        case SDL_SCANCODE_DOWN: ui.moveFocus(FocusMove::Down); return;
        case SDL_SCANCODE_LEFT: ui.moveFocus(FocusMove::Left); return;
        case SDL_SCANCODE_RIGHT: ui.moveFocus(FocusMove::Right); return;
        case SDL_SCANCODE_TAB:
            ui.moveFocus(e.key.keysym.mod & KMOD_SHIFT ? FocusMove::Previous : FocusMove::Next);
            return;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_SPACE: ui.pressFocus(); return;
        default: break;  // other keys keep their shortcuts (Esc goes back)
        }
    }
    pressed(engine_.config().settings().controls.actionsFor(InputDevice::Key, name));
}

void WindowEvents::handlePad(const SDL_Event& e, UiLayer& ui, SettingsScreen& settings) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device `which` is a device index, but for a removed one it is an instance
        // id, hence the search below. SDL also sends this event for pads present at startup.
        if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which)) {
            pads_.push_back(p);
            engine_.log().write("Gamepad connected: " + padName(p));
        }
        showPadStyle(settings);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = pads_.begin(); it != pads_.end(); ++it)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                engine_.log().write("Gamepad disconnected: " + padName(*it));
                SDL_GameControllerClose(*it);
                // The erase invalidates the iterator, so the loop has to end here.
                pads_.erase(it);
                break;
            }
        showPadStyle(settings);
        break;
    case SDL_CONTROLLERBUTTONDOWN: {
        const char* n = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button));
        std::string name = n ? n : "";
        if (settings.capturingPad()) {
            settings.captured(engine_, name);
        } else if (settings.isOpen()) {
            // B backs out of an open list first (ImGui's own), then the screen.
            bool back = e.cbutton.button == SDL_CONTROLLER_BUTTON_B &&
                        !ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId);
            // Start and Back close the screen even with a list open; the other buttons do nothing
            // here.
            if (back || e.cbutton.button == SDL_CONTROLLER_BUTTON_START || e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK)
                settings.close(engine_);
        } else if (ui.menuUp() && e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_UP) {
            ui.moveFocus(FocusMove::Up);
        } else if (ui.menuUp() && e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_DOWN) {
            ui.moveFocus(FocusMove::Down);
        } else if (ui.menuUp() && e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_LEFT) {
            ui.moveFocus(FocusMove::Left);
        } else if (ui.menuUp() && e.cbutton.button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
            ui.moveFocus(FocusMove::Right);
        } else if (ui.menuUp() && e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
            ui.pressFocus();
        } else if (ui.menuUp() && e.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
            // "pause" is tried only when no button takes "back".
            if (!pressShortcut(engine_, "back")) pressShortcut(engine_, "pause");
        } else {
            // Reached with a menu up too, for the buttons not handled above, so their shortcuts
            // keep working there.
            pressed(engine_.config().settings().controls.actionsFor(InputDevice::Pad, name));
        }
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (!settings.isOpen() && ui.menuUp() &&
            (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
            float v = float(e.caxis.value) / 32767.0f;
            bool x = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
            // Each axis remembers the direction it last moved the focus in, 0 once it has been at
            // rest, so the two axes do not block each other.
            int& held = x ? stickX_ : stickY_;
            int way = v >= kMenuStickPush ? 1 : v <= -kMenuStickPush ? -1 : 0;
            if (std::fabs(v) < kMenuStickRest) held = 0;
            // A stick flung from 0.7 to -0.7 with no event below 0.3 in between moves the focus
            // only once, because held is still 1.
            if (way != 0 && held == 0) {
                held = way;
                ui.moveFocus(x ? (way < 0 ? FocusMove::Left : FocusMove::Right)
                               : (way < 0 ? FocusMove::Up : FocusMove::Down));
            }
            break;
        }
        if (settings.capturingPad() && std::fabs(float(e.caxis.value) / 32767.0f) >= kBindAxisTravel) {
            auto axis = SDL_GameControllerAxis(e.caxis.axis);
            const char* n = SDL_GameControllerGetStringForAxis(axis);
            if (!n) break;
            std::string name = n;
            bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
            // The suffix is the form axisValue parses: leftx at -20000 is stored as "leftx-".
            // Triggers only travel one way and keep the plain name.
            if (!trigger) name += e.caxis.value < 0 ? "-" : "+";
            settings.captured(engine_, name);
        }
        break;
    default: break;
    }
}

WindowEvents::Requests WindowEvents::poll(UiLayer& ui, SettingsScreen& settings, bool screenOpen) {
    Requests out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A key pressed to bind belongs to the binding alone, not also to the
        // screen's keyboard navigation (Space would press the slot again).
        if (!(e.type == SDL_KEYDOWN && settings.capturing())) ImGui_ImplSDL2_ProcessEvent(&e);
        // Return presses a screen's focused control as Space does.
        if (screenOpen && (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) &&
            (e.key.keysym.scancode == SDL_SCANCODE_RETURN || e.key.keysym.scancode == SDL_SCANCODE_KP_ENTER)) {
            // The release is copied as well as the press; otherwise ImGui would see Space go down
            // and never come up.
            SDL_Event space = e;
            space.key.keysym.scancode = SDL_SCANCODE_SPACE;
            space.key.keysym.sym = SDLK_SPACE;
            ImGui_ImplSDL2_ProcessEvent(&space);
        }
        // Worked out anew for each event, since an earlier one in the same queue, such as Escape,
        // may have closed the settings.
        bool uiTakesPointer = !settings.isOpen() && !screenOpen;
        switch (e.type) {
        case SDL_QUIT: out.closed = true; break;
        case SDL_MOUSEMOTION:
            if (uiTakesPointer) ui.pointerMoved(float(e.motion.x), float(e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (uiTakesPointer && e.button.button == SDL_BUTTON_LEFT)
                ui.pointerDown(float(e.button.x), float(e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (uiTakesPointer && e.button.button == SDL_BUTTON_LEFT)
                ui.pointerUp(float(e.button.x), float(e.button.y));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (!screenOpen) handleKey(e, ui, settings, out);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Nothing may stay held while the window is out of focus, so keys, actions and
                // pointer are let go before the pause button is tried.
                keys_.clear();
                engine_.input().release();
                ui.pointerCancelled();
                if (engine_.config().settings().pauseOnFocusLoss && pressShortcut(engine_, "pause"))
                    engine_.log().write("Paused: the window lost focus");
            }
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) ui.pointerCancelled();
            break;
        default: handlePad(e, ui, settings); break;
        }
    }
    // Taken after the queue is empty, so feedActions sees the outcome of all the events.
    menuUp_ = settings.isOpen() || ui.menuUp();
    // With a screen open, handleKey does not hear the releases, so a key held on the way in would
    // stick. A key still down when the screen closes has to be pressed again.
    if (settings.isOpen() || screenOpen) keys_.clear();
    return out;
}

// The two modes do not mix: analog reads axes only, and the other reads keys and pad buttons only
// and gives 0 or 1.
float WindowEvents::held(const std::string& a, bool analog) const {
    const ActionMap& map = engine_.config().settings().controls;
    float v = 0;
    if (!analog)
        for (const std::string& k : map.bindings(a, InputDevice::Key))
            if (!k.empty() && std::find(keys_.begin(), keys_.end(), k) != keys_.end()) v = 1;
    for (SDL_GameController* pad : pads_)
        for (const std::string& input : map.bindings(a, InputDevice::Pad)) {
            if (input.empty()) continue;
            float axis = axisValue(pad, input);
            if (axis >= 0) {
                // The strongest input wins rather than the sum: 0.3 on one pad and 0.8 on another
                // give 0.8.
                if (analog) v = std::max(v, axis);
                continue;
            }
            SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(input.c_str());
            if (!analog && b != SDL_CONTROLLER_BUTTON_INVALID && SDL_GameControllerGetButton(pad, b)) v = 1;
        }
    return v;
}

void WindowEvents::feedActions() {
    ActionInput& input = engine_.input();
    input.setLive(true);
    // A menu over the road (the garage, a dialog) takes the keys and pads.
    for (const ActionDefinition& a : engine_.config().settings().controls.actions())
        input.setState(a.name, !menuUp_ && held(a.name, false) > 0, menuUp_ ? 0.0f : held(a.name, true));
}

void WindowEvents::rumble(float strength, int milliseconds) {
    if (!engine_.config().settings().rumble) return;
    // The clamp keeps the product within 16 bits, as converting a larger float would be undefined.
    // A strength of 0.5 gives 32767, sent to both motors.
    auto level = Uint16(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
    for (SDL_GameController* pad : pads_)
        if (SDL_GameControllerHasRumble(pad)) SDL_GameControllerRumble(pad, level, level, Uint32(milliseconds));
}

void WindowEvents::watchVehicle(double dt) {
    const VehicleLook* car = engine_.drivenVehicle();
    // A car driven by code (an autopilot) is not the player's to feel.
    if (!car || car->drivenByCode()) {
        car_ = {};
        rumbleWatch_.reset();
        return;
    }
    // A change of car starts the watch afresh, so the old car's motion is not carried over to the
    // new one.
    if (car_ != car->carObject().ref()) rumbleWatch_.reset();
    car_ = car->carObject().ref();
    // Placed after car_ is updated, so a change of car is noticed even with no pad connected.
    if (pads_.empty()) return;
    // One wheel on the ground is enough; wheels without a look are skipped.
    bool grounded = false;
    for (int w = 0; w < VehicleLook::kWheels; ++w)
        if (const WheelLook* wheel = car->wheelLook(w)) grounded |= wheel->onGround();
    // The watch runs on game time: a frame of 0.016 s at half speed counts as 0.008 s, in step
    // with how the car's velocity changes.
    float gameDt = float(dt * engine_.clock().timeScale());
    if (Rumble r = rumbleWatch_.observe(car->carVelocity(), grounded, gameDt))
        rumble(r.strength, r.milliseconds);
}

}  // namespace rw
