#include "engine/window/window_events.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>

#include <initializer_list>

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/scene_object.h"
#include "engine/window/ui_layer.h"

namespace rw {

WindowEvents::~WindowEvents() {
    if (pad_) SDL_GameControllerClose(pad_);
}

bool WindowEvents::poll(UiLayer& ui) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        switch (e.type) {
        case SDL_QUIT: open = false; break;
        case SDL_MOUSEMOTION: ui.pointerMoved(float(e.motion.x), float(e.motion.y)); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) ui.pointerDown(float(e.button.x), float(e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) ui.pointerUp(float(e.button.x), float(e.button.y));
            break;
        case SDL_KEYDOWN: held_.insert(e.key.keysym.scancode); break;
        case SDL_KEYUP: held_.erase(e.key.keysym.scancode); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) held_.clear();
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) ui.pointerCancelled();
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
            }
            break;
        default: break;
        }
    }
    return open;
}

DriveControls WindowEvents::read() const {
    auto any = [&](std::initializer_list<SDL_Scancode> keys) {
        for (SDL_Scancode k : keys)
            if (held_.count(k)) return true;
        return false;
    };
    DriveControls c;
    c.accelerate = any({SDL_SCANCODE_UP, SDL_SCANCODE_W});
    c.reverse = any({SDL_SCANCODE_DOWN, SDL_SCANCODE_S});
    c.left = any({SDL_SCANCODE_LEFT, SDL_SCANCODE_A});
    c.right = any({SDL_SCANCODE_RIGHT, SDL_SCANCODE_D});
    c.handbrake = any({SDL_SCANCODE_SPACE});
    c.nitro = any({SDL_SCANCODE_LSHIFT});
    if (pad_) {
        auto axis = [&](SDL_GameControllerAxis a) { return float(SDL_GameControllerGetAxis(pad_, a)) / 32767.0f; };
        auto button = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad_, b) != 0; };
        c.stickX = axis(SDL_CONTROLLER_AXIS_LEFTX);
        c.rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        c.leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        c.accelerate |= button(SDL_CONTROLLER_BUTTON_DPAD_UP);
        c.reverse |= button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        c.left |= button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        c.right |= button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        c.handbrake |= button(SDL_CONTROLLER_BUTTON_B);
        c.nitro |= button(SDL_CONTROLLER_BUTTON_A);
    }
    return c;
}

void WindowEvents::feedVehicle(Engine& engine, double dt) {
    VehicleController* car = engine.physics().firstRunningVehicle();
    // A car driven by code (an autopilot) takes no input from the player.
    if (!car || car->pilot()) {
        car_ = {};
        return;
    }
    const Transform& t = car->object().transform();
    Vec3 pos = t.position();
    float forwardSpeed = 0;
    if (car_ == car->object().ref() && dt > 0) forwardSpeed = dot(pos - lastPos_, t.forward()) / float(dt);
    car_ = car->object().ref();
    lastPos_ = pos;
    DriveInput in = mapDriveInput(read(), forwardSpeed);
    car->throttle = in.throttle;
    car->steer = in.steer;
    car->brake = in.brake;
    car->handbrake = in.handbrake;
    car->nitro = in.nitro;
}

}  // namespace rw
