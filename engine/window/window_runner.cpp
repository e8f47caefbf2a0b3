// The window's main loop. Each turn: take SDL's events (check_hooks may
// have queued scripted ones), run the game frames that the real time since
// the last turn pays for (fixed frames of kGameFrame, engine/frame_pacer.h,
// so a run does not depend on how fast the window draws; or one frame of
// the step RW_FRAME_DT asks for), each after handing the held controls to
// the first running vehicle controller, draw the 3D scene
// and the UI, take the screenshot when it is due, present, then wait out
// the rest of the frame when the game asked for a frame rate. Everything
// else (the game, its log, opening URLs) is the engine's.

#include "engine/window/window_runner.h"

#include <SDL.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/engine.h"
#include "engine/frame_pacer.h"
#include "engine/render/frame_stats.h"
#include "engine/window/check_hooks.h"
#include "engine/window/window_events.h"
#include "engine/window/window_present.h"
#include "engine/window/window_session.h"
#include "engine/window_math.h"

namespace rw {

namespace {

int noWindow(const std::string& what) {
    std::fprintf(stderr,
                 "%s: cannot open a window: %s\n"
                 "  (it needs a display and OpenGL 3.3; without one, run with --headless or `make demo`)\n",
                 program_invocation_short_name, what.c_str());
    return 3;
}

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace

int runWindow(Engine& engine, const WindowOptions& options) {
    CheckHooks hooks;
    if (std::string err = hooks.readEnvironment(); !err.empty()) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, err.c_str());
        return 1;
    }

    WindowSession session;
    if (std::string err = session.open("Rampwright", 1280, 720); !err.empty()) return noWindow(err);
    Presenter presenter;
    if (std::string err = presenter.init(); !err.empty()) return noWindow(err);
    if (std::string err = session.startUi(); !err.empty()) return noWindow(err);
    WindowEvents events;
    FramePacer pacer;
    const char* quality = std::getenv("RW_QUALITY");
    if (quality && *quality)
        presenter.renderer().overrideQuality(std::string(quality) == "low" ? RenderQuality::Low : RenderQuality::High);
    const bool bench = options.benchFrames > 0;
    if (bench) SDL_GL_SetSwapInterval(0);
    FrameStats stats;
    double cpuMark = threadCpuSeconds();

    using Clock = Presenter::Clock;
    Clock::time_point last = Clock::now();
    for (uint64_t frame = 0;; ++frame) {
        Clock::time_point start = Clock::now();
        double real = frame == 0 ? kGameFrame : clampFrameTime(std::chrono::duration<double>(start - last).count());
        const double fixed = hooks.frameStep(-1);
        const double dt = fixed > 0 ? fixed : kGameFrame;
        const int gameFrames = fixed > 0 || frame == 0 ? 1 : pacer.take(real);
        if (bench && frame > 0) {
            double cpu = threadCpuSeconds();
            stats.add(std::chrono::duration<double>(start - last).count(), cpu - cpuMark);
            cpuMark = cpu;
            if (stats.frames() >= options.benchFrames) {
                SceneRenderer::Stats r = presenter.renderer().lastStats();
                std::printf("bench: %s; last frame: %d drawn, %d culled, %d shadow casters, %d particles\n",
                            stats.report().c_str(), r.drawn, r.culled, r.shadowCasters, r.particles);
                return 0;
            }
        }
        last = start;

        hooks.pushDue(frame, session.window);
        if (!events.poll(presenter.ui())) return 0;
        for (int i = 0; i < gameFrames; ++i) {
            events.feedVehicle(engine, dt);
            engine.runFrame(dt);
            if (engine.quitRequested()) return 0;
        }

        int pw = 0, ph = 0;
        presenter.draw(engine, session.window, pw, ph);
        if (hooks.screenshotDue(frame + 1)) {
            std::string err = saveScreenshot(hooks.screenshotPath(), pw, ph);
            if (!err.empty()) {
                std::fprintf(stderr, "%s: screenshot: %s\n", program_invocation_short_name, err.c_str());
                return 1;
            }
            return 0;
        }
        if (bench) SDL_GL_SwapWindow(session.window);
        else presenter.present(engine, session.window, session.vsync, start);
    }
}

}  // namespace rw
