#include "engine/window/window_present.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <thread>

#include "engine/engine.h"
#include "engine/window_math.h"

namespace rw {

namespace {
// Without vsync and without a frame-rate request, do not spin faster than this.
constexpr int kFallbackFrameRate = 240;
}  // namespace

std::string Presenter::init() {
    return renderer_.init([](const char* name) { return SDL_GL_GetProcAddress(name); });
}

void Presenter::draw(Engine& engine, SDL_Window* window, int& pixelWidth, int& pixelHeight) {
    SDL_GL_GetDrawableSize(window, &pixelWidth, &pixelHeight);
    renderer_.draw(engine, pixelWidth, pixelHeight);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    ui_.draw(engine, io.DisplaySize.x, io.DisplaySize.y);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Presenter::present(Engine& engine, SDL_Window* window, bool vsync, Clock::time_point frameStart) {
    SDL_GL_SwapWindow(window);
    int fps = engine.clock().targetFrameRate();
    double period = framePeriod(fps > 0 ? fps : (vsync ? 0 : kFallbackFrameRate));
    if (period > 0)
        std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(period)));
}

}  // namespace rw
