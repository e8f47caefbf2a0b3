#include "engine/window/window_session.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>

#include "engine/player_config.h"
#include "engine/window/png_writer.h"
#include "engine/window/window_fit.h"

namespace rw {

namespace {

// The letters of the languages shipped (po/): Latin with its accents
// (Latin-1 and Latin Extended-A), the typographer's dashes, quotes and
// ellipsis, the euro sign.
constexpr ImWchar kGlyphs[] = {0x0020, 0x017F, 0x2010, 0x2027, 0x20AC, 0x20AC, 0};

void loadFont() {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    // The settings screen answers the arrow keys, Space and Enter too, and
    // a gamepad's d-pad, stick, A and B; its focus in the game's accent.
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    ImGui::GetStyle().Colors[ImGuiCol_NavHighlight] = ImVec4(1.0f, 0.72f, 0.2f, 1.0f);
    // Rendered large once and scaled down per text, so big titles stay crisp.
    // The game font (fonts-league-spartan), else the plain one every system has.
    const char* candidates[] = {"/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    for (const char* path : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec) && io.Fonts->AddFontFromFileTTF(path, 64.0f, nullptr, kGlyphs)) return;
    }
    ImFontConfig cfg;
    cfg.SizePixels = 26;
    cfg.GlyphRanges = kGlyphs;
    io.Fonts->AddFontDefault(&cfg);
}

// The room a window has on a display: its usable bounds (without the desktop's panels).
WindowSize usableBounds(int display) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &r) != 0) return {};
    return {r.w, r.h};
}
constexpr int kTitleBar = 40;  // a window's frame, which SDL cannot tell before the window exists

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

// Releases in reverse order of creation: the ImGui backends go while the ImGui and GL contexts
// still exist, the GL context before its window, and SDL last. The flags and null checks skip
// whatever was not started.
WindowSession::~WindowSession() {
    if (imguiGl_) ImGui_ImplOpenGL3_Shutdown();
    if (imguiSdl_) ImGui_ImplSDL2_Shutdown();
    if (imgui_) ImGui::DestroyContext();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (sdl_) SDL_Quit();
}

std::string WindowSession::open(const char* title, const PlayerSettings& settings, const std::string& appId) {
    // SDL names the window's class after these (X11's WM_CLASS, Wayland's
    // app id); one set by the player's environment stays.
    if (!appId.empty()) {
        setenv("SDL_VIDEO_X11_WMCLASS", appId.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId.c_str(), 0);
    }
    // SDL falls back to an invisible "offscreen" driver when no display is
    // reachable; a player would get a game running nowhere. Only take it
    // (or "dummy") when SDL_VIDEODRIVER asks for it.
    bool driverRequested = envSet("SDL_VIDEODRIVER");
    if (!driverRequested && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY"))
        return "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");  // leave the desktop's compositor alone
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return SDL_GetError();
    sdl_ = true;
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverRequested && (driver == "offscreen" || driver == "dummy")) return "no display could be reached";
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "%s: no gamepad support: %s\n", program_invocation_short_name, SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No depth buffer: the 3D view has its own (engine/window/scene_renderer.cpp),
    // and a software rasteriser copies the view and fills flat UI on its fast
    // path only into a framebuffer without one.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    WindowSize size = fitWindow({settings.width, settings.height}, usableBounds(0), kTitleBar);
    window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, flags);
    if (!window) return SDL_GetError();
    context = SDL_GL_CreateContext(window);
    if (!context) return std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_GL_MakeCurrent(window, context);
    vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    return "";
}

void WindowSession::applyDisplay(const PlayerSettings& settings) {
    bool isFull = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (settings.fullscreen != isFull)
        SDL_SetWindowFullscreen(window, settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!settings.fullscreen) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        WindowSize size = fitWindow({settings.width, settings.height}, usableBounds(SDL_GetWindowDisplayIndex(window)), kTitleBar);
        if (w != size.w || h != size.h) {
            SDL_SetWindowSize(window, size.w, size.h);
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }
    if (settings.vsync != vsync) vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
}

std::string WindowSession::setIcon(const std::string& pngPath) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (std::string err = readPngRgba(pngPath, w, h, rgba); !err.empty()) return err;
    // The surface borrows the pixels in rgba without copying them, so the vector has to outlive
    // it. The pitch is bytes per row: 64 pixels make 256.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return SDL_GetError();
    SDL_SetWindowIcon(window, icon);  // SDL copies the pixels
    SDL_FreeSurface(icon);
    return "";
}

// The set drops duplicates, such as one size at several refresh rates, and sorts by width, then
// height. On a 1366x768 desktop the common sizes shrink to 1024x576 and 1280x720, with 1366x768
// added after them.
std::vector<std::string> WindowSession::resolutions() const {
    std::set<std::pair<int, int>> sizes{{1024, 576}, {1280, 720}, {1600, 900}, {1920, 1080}};
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_DisplayMode desktop;
    // With no desktop mode to read, 16384 a side lets the common sizes through.
    int maxW = 1 << 14, maxH = 1 << 14;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) == 0) {
        maxW = desktop.w;
        maxH = desktop.h;
        sizes.insert({desktop.w, desktop.h});
    }
    // A failed count is negative, so the loop is skipped.
    for (int i = 0, n = SDL_GetNumDisplayModes(display < 0 ? 0 : display); i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(display, i, &m) == 0 && m.w >= 800 && m.h >= 600) sizes.insert({m.w, m.h});
    }
    std::vector<std::string> out;
    for (auto [w, h] : sizes)
        if (w <= maxW && h <= maxH) out.push_back(std::to_string(w) + "x" + std::to_string(h));
    return out;
}

std::string WindowSession::startUi() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imgui_ = true;
    // The font has to be added before the first ImGui frame, when the atlas must be ready.
    loadFont();
    // Both results are stored before either is tested, so if just one backend starts, the
    // destructor still shuts it down.
    imguiSdl_ = ImGui_ImplSDL2_InitForOpenGL(window, context);
    imguiGl_ = ImGui_ImplOpenGL3_Init("#version 330");
    if (!imguiSdl_ || !imguiGl_) return "the UI layer did not start";
    return "";
}

}  // namespace rw
