#pragma once
// Opening the window: the display check, SDL, an OpenGL 3.3 core context,
// the scene renderer's GL set-up and ImGui with its font. The session owns
// what SDL, GL and ImGui hand out, so every way out of the loop releases it
// in order.

#include <string>
#include <vector>

struct SDL_Window;

namespace rw {

struct PlayerSettings;

struct WindowSession {
    SDL_Window* window = nullptr;
    void* context = nullptr;  // SDL_GLContext
    bool vsync = false;

    WindowSession() = default;
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;
    ~WindowSession();

    // Opens everything but the renderer, at the player's size (shrunk to
    // fit the screen, engine/window/window_fit.h), fullscreen and vsync,
    // with `appId` as the window's class when given; "" or why no window
    // could be had.
    std::string open(const char* title, const PlayerSettings& settings, const std::string& appId = "");
    // Starts ImGui on the open window; "" or what failed.
    std::string startUi();
    // Applies changed display settings to the open window. Fullscreen
    // covers the desktop at its own mode; the resolution is the size of
    // the window otherwise.
    void applyDisplay(const PlayerSettings& settings);
    // The window's icon from a PNG file; "" or what went wrong.
    std::string setIcon(const std::string& pngPath);
    // "WxH" sizes worth offering: the display's modes that fit, and common ones.
    std::vector<std::string> resolutions() const;

private:
    bool sdl_ = false, imgui_ = false, imguiSdl_ = false, imguiGl_ = false;
};

}  // namespace rw
