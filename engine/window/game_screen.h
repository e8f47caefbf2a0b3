#pragma once
// A screen the game draws over the scene in the window (an editor, say),
// with immediate-mode controls the window provides: the game names its
// panels and controls, the window lays them out and routes the keyboard,
// the pointer and the gamepad to them while the screen is open. Positions
// and sizes are fractions of the window.

#include <string>

namespace rw {

class Engine;

class ScreenUi {
public:
    virtual ~ScreenUi() = default;
    // A panel: every control until endPanel() goes into it.
    virtual void panel(const std::string& title, float x, float y, float w, float h) = 0;
    virtual void endPanel() = 0;
    virtual void text(const std::string& line, bool warning = false) = 0;
    virtual bool button(const std::string& label, bool enabled = true) = 0;
    virtual bool selectable(const std::string& label, bool selected, bool warning = false) = 0;
    virtual bool slider(const std::string& label, float& value, float lo, float hi) = 0;
    virtual bool checkbox(const std::string& label, bool& value) = 0;
    virtual void sameLine() = 0;
    virtual void separator() = 0;
    // A key ("Z", "Y", "Delete", "Tab", "F5", "Escape", "PageUp",
    // "PageDown", "E", "T") or a gamepad button ("pad:A", "pad:B", "pad:X",
    // "pad:Y", "pad:Back", "pad:LB", "pad:RB") pressed this frame. While
    // the keyboard or the gamepad moves through a panel's controls, the
    // arrow keys are theirs: "Up" and "Down" are not reported.
    virtual bool pressed(const std::string& input) = 0;
    // The next panel takes the keyboard's and the gamepad's focus: arrows,
    // Tab and the d-pad move through its controls, Space, Return and A
    // press them.
    virtual void focusNextPanel() {}
    // A gamepad button ("y", "x": the controller database's names) as the
    // player's pad labels it.
    virtual std::string padLabel(const std::string& input) { return input; }
    virtual bool ctrlHeld() = 0;
    // Pointer drag over the scene (not over a panel) this frame, in
    // fractions of the window, and the wheel.
    virtual bool sceneDrag(float& dx, float& dy) = 0;
    virtual float sceneWheel() = 0;
};

class GameScreen {
public:
    virtual ~GameScreen() = default;
    // While open the pointer goes to the screen, not to the scene's widgets.
    virtual bool isOpen() const = 0;
    // After the frame's game frames, before the scene is drawn: where a
    // screen puts its camera.
    virtual void beforeDraw(Engine&) {}
    // Every drawn frame, open or not (a closed screen may offer to open).
    virtual void draw(Engine& engine, ScreenUi& ui) = 0;
};

}  // namespace rw
