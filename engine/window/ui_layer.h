#pragma once
// The screen-space UI: every running object with a UI rectangle, drawn in
// scene order (a parent before its children, each child's rectangle
// nested in its nearest ancestor's and grown or shrunk about its centre by
// the object's scale) through ImGui's background draw list:
// images as filled rectangles, sliders as progress bars, buttons as faces
// that light up under the pointer, texts centred in their rectangles.
//
// Taps are hit-tested here rather than by ImGui items, so that what is
// drawn on top takes the tap: buttons and visible images catch the pointer
// (a fully transparent image does not), and a tap on an image inside a
// button belongs to that button. A button is
// pressed when the pointer goes down and comes up on it, between frames,
// against the layout the player last saw. Press-and-hold widgets hear the
// pointer itself: a component with the operations "pointerDown" and
// "pointerUp" on the object the pointer goes down on (a spin pedal) gets
// the first at once and the second when the pointer comes up, leaves the
// window or the window loses focus.
//
// The keyboard and the gamepad work the same buttons through a focus
// (engine/ui_focus.h): while a menu is up (no run's pause button on
// screen, the game stopped, or a screen whose button asks for the first
// focus), the arrows, Tab, the d-pad and the left stick move it, and a
// press presses the focused button as a tap would. The focus ring shows
// from the first key or pad press until the pointer moves again.

#include <vector>

#include "engine/ads_sdk/ad_screen.h"
#include "engine/handle.h"
#include "engine/ui_focus.h"
#include "engine/window_math.h"

namespace rw {

class Button;
class Engine;
struct UiNode;  // one laid-out UI rectangle

class UiLayer {
public:
    // Lays out and draws the UI for a screen of this size in points. Call
    // inside an ImGui frame.
    void draw(Engine& engine, float width, float height);

    // Pointer events, in screen points.
    void pointerMoved(float x, float y);
    void pointerDown(float x, float y);
    void pointerUp(float x, float y);
    // The pointer left the window or the window lost focus.
    void pointerCancelled();

    // Whether a menu is up, from the last layout: the keys and the pad
    // then work the focus instead of a car.
    bool menuUp() const { return menuUp_; }
    // Moves the focus (the first move only shows the ring where it is).
    void moveFocus(FocusMove move);
    // Presses the focused button (the first focus when none is shown yet);
    // false when there is no button to press.
    bool pressFocus();
    // The focused button's object, empty when the ring is not shown.
    ObjectRef focused() const;

private:
    // The buttons that can take the focus, whether a menu is up, and a
    // focus that has left the screen (or a new screen) moved to its first.
    void updateFocus(Engine& engine, const std::vector<UiNode>& nodes);
    // The ads of the simulated networks, over everything: banners where
    // they were placed, a full-screen card that takes every tap until the
    // player closes or skips it.
    void drawAds(Engine& engine, float width, float height);
    // A tap on the full-screen card's buttons, or anywhere while it is up.
    bool adTakesTap(float x, float y, bool up);

    // The button (if any) that a tap at this point reaches, from the last layout.
    CompRef<Button> buttonAt(float x, float y) const;

    // Tap targets of the last layout, bottom to top, and the button each
    // belongs to (empty for a plain image, which only blocks).
    std::vector<UiBox> targets_;
    std::vector<CompRef<Button>> owners_;
    std::vector<ObjectRef> objects_;  // the object of each target
    ObjectRef holding_;               // told "pointerDown", owed "pointerUp"
    CompRef<Button> held_;  // the button the pointer went down on
    // The buttons that can take the focus in the last layout, in scene order.
    std::vector<CompRef<Button>> focusButtons_;
    std::vector<FocusTarget> focusTargets_;
    CompRef<Button> focus_;
    CompRef<Button> firstFocus_;  // the first focus of the last layout
    bool focusShown_ = false;
    bool menuUp_ = true;
    float pulse_ = 0;  // seconds, for the ring's glow
    AdScreen ads_;
    Engine* engine_ = nullptr;
    UiBox adClose_, adSkip_, adCross_;  // the card's buttons, in points, from the last frame
    float px_ = -1, py_ = -1;
    bool down_ = false;
};

}  // namespace rw
