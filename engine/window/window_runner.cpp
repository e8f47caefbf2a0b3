// The window's main loop. Each turn: take SDL's events (check_hooks may
// have queued scripted ones), run the game frames that the real time since
// the last turn pays for (fixed frames of kGameFrame, engine/frame_pacer.h,
// so a run does not depend on how fast the window draws; or one frame of
// the step RW_FRAME_DT asks for), each after handing the held controls to
// the first running vehicle controller, draw the 3D scene
// and the UI (and the settings screen), take a screenshot when one is due,
// present, then wait out
// the rest of the frame when the game asked for a frame rate. Everything
// else (the game, its log, opening URLs) is the engine's.

#include "engine/window/window_runner.h"

#include <SDL.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "engine/frame_pacer.h"
#include "engine/log.h"
#include "engine/player_config.h"
#include "engine/preference_store.h"
#include "engine/render/frame_stats.h"
#include "engine/user_dirs.h"
#include "engine/window/check_hooks.h"
#include "engine/window/input_names.h"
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

double cpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A new file in the pictures folder (else the data folder) named after the moment.
std::string screenshotPath(Engine& engine) {
    namespace fs = std::filesystem;
    fs::path dir = picturesDir((fs::path(defaultDataDir(engine.options().dataDir)) / "screenshots").string());
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", std::localtime(&now));
    fs::path file = dir / ("rampwright_" + std::string(stamp) + ".png");
    for (int n = 2; fs::exists(file, ec); ++n) file = dir / ("rampwright_" + std::string(stamp) + "_" + std::to_string(n) + ".png");
    return file.string();
}

// The frames a `--bench-frames` run measures: each turn's real and CPU
// time; once there are enough, the report and the last frame's figures.
class BenchCount {
public:
    explicit BenchCount(uint64_t frames) : frames_(frames) {}
    bool on() const { return frames_ > 0; }
    // True when the run is over (the report printed).
    bool turnStarted(uint64_t turn, double realSeconds, Presenter& presenter) {
        if (!on() || turn == 0) return false;
        const double cpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID), process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        stats_.add(realSeconds, cpu - cpuMark_, process - processMark_);
        cpuMark_ = cpu;
        processMark_ = process;
        if (stats_.frames() < frames_) return false;
        SceneRenderer::Stats r = presenter.renderer().lastStats();
        std::printf("bench: %s; last frame: %d drawn, %d culled, %d shadow casters, %d particles, "
                    "%d draw calls, %ld triangles, view %dx%d, %d merged meshes\n",
                    stats_.report().c_str(), r.drawn, r.culled, r.shadowCasters, r.particles, r.drawCalls,
                    r.triangles, r.viewWidth, r.viewHeight, r.merged);
        return true;
    }

private:
    uint64_t frames_;
    FrameStats stats_;
    double cpuMark_ = cpuSeconds(CLOCK_THREAD_CPUTIME_ID), processMark_ = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
};

// The check hook's screenshot when it is due (then the session ends: 0,
// or 1 when it could not be saved), and the player's (F12). -1: go on.
int takeScreenshots(Engine& engine, CheckHooks& hooks, Presenter& presenter, uint64_t turn, bool asked, int pw,
                    int ph) {
    if (hooks.screenshotDue(turn + 1)) {
        std::string err = saveScreenshot(hooks.screenshotPath(), pw, ph);
        if (err.empty()) return 0;
        std::fprintf(stderr, "%s: screenshot: %s\n", program_invocation_short_name, err.c_str());
        return 1;
    }
    if (asked) {
        std::string path = screenshotPath(engine);
        std::string err = saveScreenshot(path, pw, ph);
        std::string line = err.empty() ? "Screenshot saved to " + path : "Screenshot not saved: " + err;
        engine.log().write(line);
        presenter.notice(line);
    }
    return -1;
}

}  // namespace

int runWindow(Engine& engine, const WindowOptions& options) {
    CheckHooks hooks;
    if (std::string err = hooks.readEnvironment(); !err.empty()) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, err.c_str());
        return 1;
    }

    PlayerConfig& config = engine.config();
    for (const std::string& line : repairUnknownInputs(config.settings().controls)) engine.log().write(line);
    WindowSession session;
    if (std::string err = session.open("Rampwright", config.settings(), options.appId); !err.empty()) return noWindow(err);
    Presenter presenter;
    // However the session ends, what was changed on an open settings screen
    // is kept, as its Close button keeps it.
    struct CloseSettings {
        Presenter& presenter;
        Engine& engine;
        ~CloseSettings() {
            if (presenter.settings().isOpen()) presenter.settings().close(engine);
        }
    } closeSettings{presenter, engine};
    if (std::string err = presenter.init(); !err.empty()) return noWindow(err);
    presenter.setScreen(options.screen);
    if (std::string err = session.startUi(); !err.empty()) return noWindow(err);
    std::string icon = (std::filesystem::path(engine.options().assetsDir) / "icons" / "rampwright-64.png").string();
    if (std::string err = session.setIcon(icon); !err.empty()) engine.log().write("No window icon: " + err);
    const std::vector<std::string> resolutions = session.resolutions();
    WindowEvents events(engine);
    FramePacer pacer;
    const char* quality = std::getenv("RW_QUALITY");
    if (quality && *quality)
        presenter.renderer().overrideQuality(std::string(quality) == "low" ? RenderQuality::Low : RenderQuality::High);
    BenchCount bench(options.benchFrames);
    if (bench.on()) SDL_GL_SetSwapInterval(0);

    using Clock = Presenter::Clock;
    Clock::time_point last = Clock::now();
    for (uint64_t frame = 0;; ++frame) {
        Clock::time_point start = Clock::now();
        double real = frame == 0 ? kGameFrame : clampFrameTime(std::chrono::duration<double>(start - last).count());
        const double fixed = hooks.frameStep(-1);
        const double dt = fixed > 0 ? fixed : kGameFrame;
        const int gameFrames = fixed > 0 || frame == 0 ? 1 : pacer.take(real);
        if (bench.turnStarted(frame, std::chrono::duration<double>(start - last).count(), presenter)) return 0;
        last = start;

        hooks.pushDue(frame, session.window);
        WindowEvents::Requests asked =
            events.poll(presenter.ui(), presenter.settings(), options.screen && options.screen->isOpen());
        if (asked.closed) return 0;
        if (asked.toggleFullscreen) {
            config.settings().fullscreen = !config.settings().fullscreen;
            session.applyDisplay(config.settings());
            config.save();
        }
        for (int i = 0; i < gameFrames; ++i) {
            events.feedActions();
            events.watchVehicle(dt);
            engine.runFrame(dt);
            if (engine.quitRequested()) return 0;
        }

        int pw = 0, ph = 0;
        if (presenter.draw(engine, session.window, resolutions, pw, ph).display) session.applyDisplay(config.settings());
        if (int done = takeScreenshots(engine, hooks, presenter, frame, asked.screenshot, pw, ph); done >= 0) return done;
        if (bench.on()) SDL_GL_SwapWindow(session.window);
        else presenter.present(engine, session.window, session.vsync, start);
    }
}

}  // namespace rw
