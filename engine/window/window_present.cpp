/*
 * Builds a frame in the back buffer and shows it in a separate step, so the caller can read the
 * pixels for a screenshot in between. The scene is drawn with OpenGL first; the UI, the game's
 * screen, the settings and the notice join one ImGui frame, rendered over it at the end of draw().
 * ImGui's context and backends must be running by then.
 */
#include "engine/window/window_present.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <cfloat>
#include <thread>

#include "engine/engine.h"
#include "engine/window/screen_ui.h"
#include "engine/window_math.h"

namespace rw {

namespace {
// Without vsync and without a frame-rate request, do not spin faster than this.
constexpr int kFallbackFrameRate = 240;
}  // namespace

std::string Presenter::init() {
    return renderer_.init([](const char* name) { return SDL_GL_GetProcAddress(name); });
}

SettingsScreen::Changes Presenter::draw(Engine& engine, SDL_Window* window, const std::vector<std::string>& resolutions,
                                        int& pixelWidth, int& pixelHeight) {
    // Pixels for the scene; the UI below is laid out in ImGui's DisplaySize, which can differ on a
    // high-DPI display.
    SDL_GL_GetDrawableSize(window, &pixelWidth, &pixelHeight);
    if (screen_) screen_->beforeDraw(engine);
    renderer_.draw(engine, pixelWidth, pixelHeight);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    ui_.draw(engine, io.DisplaySize.x, io.DisplaySize.y);
    if (screen_ && !settings_.isOpen()) {
        // The gamepad moves through the screen's controls only while it is open.
        if (screen_->isOpen()) io.ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad;
        else io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableGamepad;
        ImGuiScreenUi screenUi(io.DisplaySize.x, io.DisplaySize.y, screen_->isOpen());
        screen_->draw(engine, screenUi);
    }
    // Asked after the game's UI and screen have drawn, so a request made there opens the settings
    // in this same frame.
    if (engine.takeSettingsScreenRequest()) settings_.open();
    SettingsScreen::Changes changes = settings_.draw(engine, io.DisplaySize.x, io.DisplaySize.y, resolutions);
    if (!notice_.empty() && Clock::now() < noticeUntil_) {
        ImFont* font = ImGui::GetFont();
        // 18 units high in a window 720 high, 27 in one of 1080.
        float size = 18.0f * io.DisplaySize.y / 720.0f;
        ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, notice_.c_str());
        ImVec2 at((io.DisplaySize.x - extent.x) * 0.5f, io.DisplaySize.y - extent.y * 2.5f);
        ImDrawList* list = ImGui::GetForegroundDrawList();
        list->AddRectFilled(ImVec2(at.x - size * 0.6f, at.y - size * 0.4f),
                            ImVec2(at.x + extent.x + size * 0.6f, at.y + extent.y + size * 0.4f), IM_COL32(0, 0, 0, 190),
                            size * 0.3f);
        list->AddText(font, size, at, IM_COL32(255, 255, 255, 255), notice_.c_str());
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    return changes;
}

void Presenter::present(Engine& engine, SDL_Window* window, bool vsync, Clock::time_point frameStart) {
    SDL_GL_SwapWindow(window);
    int fps = engine.clock().targetFrameRate();
    // The game's rate wins; without one, vsync leaves the pacing to the swap.
    double period = framePeriod(fps > 0 ? fps : (vsync ? 0 : kFallbackFrameRate));
    // The deadline counts from the frame's start, so drawing time shortens the sleep and a late
    // frame does not sleep.
    if (period > 0)
        std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(period)));
}

}  // namespace rw
