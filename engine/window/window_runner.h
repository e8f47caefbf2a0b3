#pragma once
// The windowed front end: an SDL2 window with an OpenGL 3.3 context that
// runs the engine's frames in real time and draws the scene and its UI.
//
// Controls: the pointer (or a touch) taps UI buttons. The first running
// vehicle controller takes the keyboard and the first gamepad: Up/W and
// the right trigger accelerate, Down/S and the left trigger brake and then
// reverse, Left/Right/A/D and the left stick steer, Space or the gamepad's
// B is the handbrake, left Shift or the gamepad's A the nitro.
//
// For checks without a person at the screen the window reads
// RW_SCREENSHOT, RW_SCREENSHOT_FRAME, RW_WINDOW_EVENTS and RW_FRAME_DT
// (engine/window/check_hooks.h). RW_QUALITY=low or high overrides the
// player's "quality" setting (low: no anti-aliasing, a smaller shadow map,
// fewer particles); RW_MSAA=2 or 4 multisamples in place of the FXAA pass.
//
// The pieces: window_session (opening), window_events (SDL's events and
// the controls), window_present (drawing, swap, pacing), check_hooks.

#include <cstdint>
#include <string>

namespace rw {

class Engine;
class GameScreen;

struct WindowOptions {
    // Above 0: run this many frames uncapped (no vsync, no frame-rate
    // wait), print the frame figures to stdout, then quit.
    uint64_t benchFrames = 0;
    // A screen of the game's drawn over the scene (not owned), or nullptr.
    GameScreen* screen = nullptr;
    // The window's class (X11's WM_CLASS, Wayland's app id): the desktop
    // entry's id, so the desktop matches the window to its entry and icon.
    std::string appId;
};

// Runs until the window is closed or the game asks to quit. Returns the
// exit code: 0 after a normal quit, 1 when a screenshot cannot be written,
// 3 when no window or OpenGL 3.3 context could be opened.
int runWindow(Engine& engine, const WindowOptions& options = {});

}  // namespace rw
