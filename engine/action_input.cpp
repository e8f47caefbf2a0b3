/*
 * Keeps one State per action name in a list searched from the front. Devices write through at,
 * which adds an unknown name, while queries use find, so asking never adds one and an unknown
 * action reads as idle.
 */
#include "engine/action_input.h"

#include <algorithm>

namespace rw {

const ActionInput::State* ActionInput::find(std::string_view action) const {
    for (const State& s : states_)
        if (s.action == action) return &s;
    return nullptr;
}

// The reference holds only until another new action is added, which may move the vector's storage.
ActionInput::State& ActionInput::at(std::string_view action) {
    for (State& s : states_)
        if (s.action == action) return s;
    states_.push_back(State{std::string(action)});
    return states_.back();
}

bool ActionInput::held(std::string_view action) const {
    const State* s = find(action);
    return s && s->held;
}

float ActionInput::axis(std::string_view action) const {
    const State* s = find(action);
    return s ? s->axis : 0.0f;
}

bool ActionInput::pressed(std::string_view action) const {
    const State* s = find(action);
    return s && s->pressed;
}

void ActionInput::setState(std::string_view action, bool held, float axis) {
    State& s = at(action);
    s.held = held;
    s.axis = std::clamp(axis, 0.0f, 1.0f);
}

void ActionInput::press(std::string_view action) { at(action).pressed = true; }

void ActionInput::endFrame() {
    for (State& s : states_) s.pressed = false;
}

void ActionInput::release() {
    // The name and position stay, while held, axis and any pending press are reset.
    for (State& s : states_) s = State{s.action};
}

}  // namespace rw
