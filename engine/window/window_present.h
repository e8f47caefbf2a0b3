#pragma once
// Presenting a frame: the 3D scene, then the UI in an ImGui frame, the
// swap, and the wait that holds the game's frame rate.

#include <chrono>

#include "engine/window/scene_renderer.h"
#include "engine/window/ui_layer.h"

struct SDL_Window;

namespace rw {

class Engine;

class Presenter {
public:
    using Clock = std::chrono::steady_clock;

    // Needs the window's GL context current. "" or what failed.
    std::string init();
    // Draws the scene and its UI into the back buffer; the drawable's size
    // in pixels comes back for a screenshot.
    void draw(Engine& engine, SDL_Window* window, int& pixelWidth, int& pixelHeight);
    // Shows the back buffer, then sleeps out a frame begun at `frameStart`
    // when the game asked for a frame rate (or nothing else paces it).
    void present(Engine& engine, SDL_Window* window, bool vsync, Clock::time_point frameStart);

    UiLayer& ui() { return ui_; }
    SceneRenderer& renderer() { return renderer_; }

private:
    SceneRenderer renderer_;
    UiLayer ui_;
};

}  // namespace rw
