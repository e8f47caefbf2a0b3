#pragma once
// Presenting a frame: the 3D scene, then the UI in an ImGui frame (with the
// settings screen and a short notice over it when there is one), the swap,
// and the wait that holds the game's frame rate.

#include <chrono>
#include <string>
#include <vector>

#include "engine/window/scene_renderer.h"
#include "engine/window/game_screen.h"
#include "engine/window/settings_screen.h"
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
    // in pixels comes back for a screenshot. `resolutions` feed the settings
    // screen's list.
    SettingsScreen::Changes draw(Engine& engine, SDL_Window* window, const std::vector<std::string>& resolutions,
                                 int& pixelWidth, int& pixelHeight);
    // A line shown at the bottom of the screen for a few seconds.
    void notice(std::string text) {
        notice_ = std::move(text);
        noticeUntil_ = Clock::now() + std::chrono::seconds(4);
    }
    // Shows the back buffer, then sleeps out a frame begun at `frameStart`
    // when the game asked for a frame rate (or nothing else paces it).
    void present(Engine& engine, SDL_Window* window, bool vsync, Clock::time_point frameStart);

    // The game's screen drawn over the scene, or nullptr.
    void setScreen(GameScreen* screen) { screen_ = screen; }

    UiLayer& ui() { return ui_; }
    SettingsScreen& settings() { return settings_; }
    SceneRenderer& renderer() { return renderer_; }

private:
    SceneRenderer renderer_;
    UiLayer ui_;
    SettingsScreen settings_;
    GameScreen* screen_ = nullptr;
    std::string notice_;
    Clock::time_point noticeUntil_;
};

}  // namespace rw
