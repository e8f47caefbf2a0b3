#pragma once
// Opening the window: the display check, SDL, an OpenGL 3.3 core context,
// the scene renderer's GL set-up and ImGui with its font. The session owns
// what SDL, GL and ImGui hand out, so every way out of the loop releases it
// in order.

#include <string>

struct SDL_Window;

namespace rw {

struct WindowSession {
    SDL_Window* window = nullptr;
    void* context = nullptr;  // SDL_GLContext
    bool vsync = false;

    WindowSession() = default;
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;
    ~WindowSession();

    // Opens everything but the renderer; "" or why no window could be had.
    std::string open(const char* title, int width, int height);
    // Starts ImGui on the open window; "" or what failed.
    std::string startUi();

private:
    bool sdl_ = false, imgui_ = false, imguiSdl_ = false, imguiGl_ = false;
};

}  // namespace rw
