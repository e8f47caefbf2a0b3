// The window's main loop. Each turn: take SDL's events (quit, pointer,
// keys, gamepads), hand the held controls to the first running vehicle
// controller, run one engine frame of the real time since the last one
// (clamped), draw the 3D scene and the UI, present, then wait out the rest
// of the frame when the game asked for a frame rate. Everything else (the
// game, its log, opening URLs) is the engine's.

#include "engine/window/window_runner.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/window/png_writer.h"
#include "engine/window/scene_renderer.h"
#include "engine/window/ui_layer.h"
#include "engine/window_math.h"

namespace rw {

namespace {

using Clock = std::chrono::steady_clock;

// Without vsync and without a frame-rate request, do not spin faster than this.
constexpr int kFallbackFrameRate = 240;

// Input fed at a given frame by RW_WINDOW_EVENTS.
struct ScriptedEvent {
    uint64_t frame = 0;
    enum Kind { Click, KeyDown, KeyUp } kind = Click;
    float x = 0, y = 0;
    SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
};

// "F:click:X:Y" or "F:down:KEY" / "F:up:KEY", separated by commas.
std::vector<ScriptedEvent> parseScriptedEvents(const char* text, std::string& error) {
    std::vector<ScriptedEvent> out;
    if (!text) return out;
    std::stringstream all(text);
    std::string item;
    while (std::getline(all, item, ',')) {
        if (item.empty()) continue;
        std::vector<std::string> parts;
        std::stringstream ss(item);
        std::string p;
        while (std::getline(ss, p, ':')) parts.push_back(p);
        ScriptedEvent e;
        char* end = nullptr;
        e.frame = parts.empty() ? 0 : std::strtoull(parts[0].c_str(), &end, 10);
        bool ok = parts.size() >= 3 && end && *end == 0;
        if (ok && parts[1] == "click" && parts.size() == 4) {
            e.kind = ScriptedEvent::Click;
            e.x = std::strtof(parts[2].c_str(), nullptr);
            e.y = std::strtof(parts[3].c_str(), nullptr);
        } else if (ok && (parts[1] == "down" || parts[1] == "up") && parts.size() == 3) {
            e.kind = parts[1] == "down" ? ScriptedEvent::KeyDown : ScriptedEvent::KeyUp;
            e.key = SDL_GetScancodeFromName(parts[2].c_str());
            ok = e.key != SDL_SCANCODE_UNKNOWN;
        } else {
            ok = false;
        }
        if (!ok) {
            error = "RW_WINDOW_EVENTS: cannot read \"" + item + "\"";
            return {};
        }
        out.push_back(e);
    }
    return out;
}

void pushScripted(const ScriptedEvent& s, SDL_Window* window) {
    SDL_Event e{};
    if (s.kind == ScriptedEvent::Click) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        int x = int(s.x * float(w)), y = int(s.y * float(h));
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
            e = SDL_Event{};
            e.type = type;
            e.button.windowID = SDL_GetWindowID(window);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
        }
        return;
    }
    e.type = s.kind == ScriptedEvent::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.state = s.kind == ScriptedEvent::KeyDown ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = s.key;
    e.key.keysym.sym = SDL_GetKeyFromScancode(s.key);
    SDL_PushEvent(&e);
}

// Owns what SDL, GL and ImGui hand out, so every way out of the loop
// releases it in order.
struct WindowSession {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_GameController* pad = nullptr;
    bool imgui = false, imguiSdl = false, imguiGl = false;

    ~WindowSession() {
        if (imguiGl) ImGui_ImplOpenGL3_Shutdown();
        if (imguiSdl) ImGui_ImplSDL2_Shutdown();
        if (imgui) ImGui::DestroyContext();
        if (pad) SDL_GameControllerClose(pad);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

int noWindow(const std::string& what) {
    std::fprintf(stderr,
                 "%s: cannot open a window: %s\n"
                 "  (it needs a display and OpenGL 3.3; without one, run with --headless or `make demo`)\n",
                 program_invocation_short_name, what.c_str());
    return 3;
}

void loadFont() {
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    // Rendered large once and scaled down per text, so big titles stay crisp.
    const char* candidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    for (const char* path : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec) && io.Fonts->AddFontFromFileTTF(path, 64.0f)) return;
    }
    ImFontConfig cfg;
    cfg.SizePixels = 26;
    io.Fonts->AddFontDefault(&cfg);
}

class Controls {
public:
    void key(SDL_Scancode code, bool down) {
        if (down) held_.insert(code);
        else held_.erase(code);
    }
    void releaseAll() { held_.clear(); }

    DriveControls read(SDL_GameController* pad) const {
        auto any = [&](std::initializer_list<SDL_Scancode> keys) {
            for (SDL_Scancode k : keys)
                if (held_.count(k)) return true;
            return false;
        };
        DriveControls c;
        c.accelerate = any({SDL_SCANCODE_UP, SDL_SCANCODE_W});
        c.reverse = any({SDL_SCANCODE_DOWN, SDL_SCANCODE_S});
        c.left = any({SDL_SCANCODE_LEFT, SDL_SCANCODE_A});
        c.right = any({SDL_SCANCODE_RIGHT, SDL_SCANCODE_D});
        c.handbrake = any({SDL_SCANCODE_SPACE});
        c.nitro = any({SDL_SCANCODE_LSHIFT});
        if (pad) {
            auto axis = [&](SDL_GameControllerAxis a) { return float(SDL_GameControllerGetAxis(pad, a)) / 32767.0f; };
            auto button = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
            c.stickX = axis(SDL_CONTROLLER_AXIS_LEFTX);
            c.rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
            c.leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
            c.accelerate |= button(SDL_CONTROLLER_BUTTON_DPAD_UP);
            c.reverse |= button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
            c.left |= button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
            c.right |= button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
            c.handbrake |= button(SDL_CONTROLLER_BUTTON_B);
            c.nitro |= button(SDL_CONTROLLER_BUTTON_A);
        }
        return c;
    }

private:
    std::set<SDL_Scancode> held_;
};

// Feeds the player's controls to the car being driven. The car's speed
// along its forward axis, seen from its motion between frames, decides
// whether the reverse pedal brakes or reverses.
class VehicleFeed {
public:
    void feed(Engine& engine, const DriveControls& controls, double dt) {
        VehicleController* car = engine.physics().firstRunningVehicle();
        if (!car || car->pilot()) {
            car_ = {};
            return;
        }
        const Transform& t = car->object().transform();
        Vec3 pos = t.position();
        float forwardSpeed = 0;
        if (car_ == car->object().ref() && dt > 0) forwardSpeed = dot(pos - lastPos_, t.forward()) / float(dt);
        car_ = car->object().ref();
        lastPos_ = pos;
        DriveInput in = mapDriveInput(controls, forwardSpeed);
        car->throttle = in.throttle;
        car->steer = in.steer;
        car->brake = in.brake;
        car->handbrake = in.handbrake;
        car->nitro = in.nitro;
    }

private:
    ObjectRef car_;
    Vec3 lastPos_;
};

std::string saveScreenshot(const std::string& path, int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom-up; the file's top-down.
    std::vector<uint8_t> flipped(pixels.size());
    size_t row = size_t(width) * 3;
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels.data() + size_t(height - 1 - y) * row, row, flipped.data() + size_t(y) * row);
    return writePng(path, width, height, flipped);
}

}  // namespace

int runWindow(Engine& engine) {
    const char* shotPath = std::getenv("RW_SCREENSHOT");
    uint64_t shotFrame = 60;
    if (const char* f = std::getenv("RW_SCREENSHOT_FRAME")) {
        char* end = nullptr;
        unsigned long long n = std::strtoull(f, &end, 10);
        if (!end || *end || n == 0) {
            std::fprintf(stderr, "%s: RW_SCREENSHOT_FRAME takes a frame number from 1, not %s\n",
                         program_invocation_short_name, f);
            return 1;
        }
        shotFrame = n;
    }
    std::string scriptErr;
    std::vector<ScriptedEvent> scripted = parseScriptedEvents(std::getenv("RW_WINDOW_EVENTS"), scriptErr);
    if (!scriptErr.empty()) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, scriptErr.c_str());
        return 1;
    }

    // SDL falls back to an invisible "offscreen" driver when no display is
    // reachable; a player would get a game running nowhere. Only take it
    // (or "dummy") when SDL_VIDEODRIVER asks for it.
    auto envSet = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    bool driverRequested = envSet("SDL_VIDEODRIVER");
    if (!driverRequested && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY"))
        return noWindow("no display (DISPLAY and WAYLAND_DISPLAY are unset)");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");  // leave the desktop's compositor alone
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return noWindow(SDL_GetError());
    WindowSession s;
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!driverRequested && (driver == "offscreen" || driver == "dummy"))
        return noWindow("no display could be reached");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "%s: no gamepad support: %s\n", program_invocation_short_name, SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    s.window = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) return noWindow(SDL_GetError());
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) return noWindow(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(s.window, s.context);
    bool vsync = SDL_GL_SetSwapInterval(1) == 0;

    SceneRenderer renderer;
    std::string glErr = renderer.init([](const char* name) { return SDL_GL_GetProcAddress(name); });
    if (!glErr.empty()) return noWindow(glErr);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    s.imgui = true;
    loadFont();
    s.imguiSdl = ImGui_ImplSDL2_InitForOpenGL(s.window, s.context);
    s.imguiGl = ImGui_ImplOpenGL3_Init("#version 330");
    if (!s.imguiSdl || !s.imguiGl) return noWindow("the UI layer did not start");

    UiLayer ui;
    Controls controls;
    VehicleFeed feed;
    Clock::time_point last = Clock::now();
    uint64_t frame = 0;
    size_t nextScripted = 0;

    for (;;) {
        Clock::time_point start = Clock::now();
        double dt = frame == 0 ? 1.0 / 60.0 : clampFrameTime(std::chrono::duration<double>(start - last).count());
        last = start;

        while (nextScripted < scripted.size() && scripted[nextScripted].frame <= frame)
            pushScripted(scripted[nextScripted++], s.window);
        bool closed = false;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            ImGui_ImplSDL2_ProcessEvent(&e);
            switch (e.type) {
            case SDL_QUIT: closed = true; break;
            case SDL_MOUSEMOTION: ui.pointerMoved(float(e.motion.x), float(e.motion.y)); break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) ui.pointerDown(float(e.button.x), float(e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) ui.pointerUp(float(e.button.x), float(e.button.y));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: controls.key(e.key.keysym.scancode, e.type == SDL_KEYDOWN); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) controls.releaseAll();
                if (e.window.event == SDL_WINDOWEVENT_LEAVE) ui.pointerCancelled();
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (!s.pad) s.pad = SDL_GameControllerOpen(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (s.pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.pad)) == e.cdevice.which) {
                    SDL_GameControllerClose(s.pad);
                    s.pad = nullptr;
                }
                break;
            default: break;
            }
        }
        if (closed) return 0;

        feed.feed(engine, controls.read(s.pad), dt);
        engine.runFrame(dt);
        if (!engine.fatalError().empty()) {
            std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, engine.fatalError().c_str());
            return 2;
        }
        if (engine.quitRequested()) return 0;

        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(s.window, &dw, &dh);
        renderer.draw(engine, dw, dh);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        ImGuiIO& io = ImGui::GetIO();
        ui.draw(engine, io.DisplaySize.x, io.DisplaySize.y);
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        ++frame;

        if (shotPath && frame == shotFrame) {
            std::string err = saveScreenshot(shotPath, dw, dh);
            if (!err.empty()) {
                std::fprintf(stderr, "%s: screenshot: %s\n", program_invocation_short_name, err.c_str());
                return 1;
            }
            return 0;
        }
        SDL_GL_SwapWindow(s.window);

        int fps = engine.clock().targetFrameRate();
        double period = framePeriod(fps > 0 ? fps : (vsync ? 0 : kFallbackFrameRate));
        if (period > 0)
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(period)));
    }
}

}  // namespace rw
