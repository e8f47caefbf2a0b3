#pragma once
// What the player's devices do to the game's actions this frame, asked by
// name: `held("nitro")`, `pressed("camera")`, `axis("accelerate")`. The
// window fills it from its keys and gamepads before each frame; headless
// nothing does (`live()` is false), and the driver's commands drive instead.
// A press counts until the end of the next frame that runs, so a press
// between two frames is never lost.

#include <string>
#include <string_view>
#include <vector>

namespace rw {

class ActionInput {
public:
    // Whether a device feeds the actions (the window is open).
    bool live() const { return live_; }
    void setLive(bool live) { live_ = live; }

    // A key or button bound to the action is down.
    bool held(std::string_view action) const;
    // 0 .. 1: how far the sticks and triggers bound to the action are moved.
    float axis(std::string_view action) const;
    // A key or button bound to the action went down since the last frame.
    bool pressed(std::string_view action) const;

    // One action's state this frame.
    struct State {
        std::string action;
        bool held = false;
        float axis = 0;
        bool pressed = false;
        bool operator==(const State&) const = default;
    };
    // Every action a device has set, in the order first set: what a
    // recording of a run keeps.
    const std::vector<State>& states() const { return states_; }

    // The device side: this frame's state of one action, a press of one.
    void setState(std::string_view action, bool held, float axis);
    void press(std::string_view action);
    // After a frame: the presses have been seen.
    void endFrame();
    // Everything let go (the window lost its focus).
    void release();

private:
    const State* find(std::string_view action) const;
    State& at(std::string_view action);

    bool live_ = false;
    std::vector<State> states_;
};

}  // namespace rw
