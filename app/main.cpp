// rampwright: the game. Opens a window, or runs headless under the line
// driver when asked to.

#include <cstdio>

#include "app/options.h"
#include "app/register_game.h"
#include "engine/class_info.h"
#include "engine/driver/driver.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "progress/progress_keys.h"
#include "engine/user_dirs.h"

#ifdef RW_HAVE_WINDOW
#include "engine/window/window_runner.h"
#endif

namespace {

std::string inDir(const std::string& dir, const char* file) { return dir.empty() ? "" : dir + "/" + file; }
std::string defaultConfigFile() { return inDir(rw::configDir(), "settings.conf"); }
std::string defaultLogFile() { return inDir(rw::stateDir(), "rampwright.log"); }

}  // namespace

int main(int argc, char** argv) {
    AppOptions opts;
    std::string err = parseOptions(argc, argv, opts);
    if (!err.empty()) {
        std::fprintf(stderr, "rampwright: %s\n\n%s", err.c_str(), usageText());
        return 2;
    }
    if (opts.help) {
        std::fputs(usageText(), stdout);
        std::printf("\nHere the window keeps its settings in %s\nand writes its log to %s (older runs: .1 to .3).\n",
                    defaultConfigFile().c_str(), defaultLogFile().c_str());
        return 0;
    }
    if (opts.version) {
        std::printf("rampwright %s\n", RW_VERSION);
        return 0;
    }
    if (opts.engine.assetsDir.empty()) opts.engine.assetsDir = RW_DEFAULT_ASSETS;
    opts.engine.headless = opts.headless;
    // Headless runs (tests, tools) leave the player's own files alone unless told.
    if (!opts.headless && !opts.configGiven) opts.engine.configPath = defaultConfigFile();
    if (!opts.headless && !opts.logFileGiven) opts.engine.logFile = defaultLogFile();

#ifndef RW_HAVE_WINDOW
    if (!opts.headless) {
        std::fprintf(stderr,
                     "rampwright: this build has no window support; run `rampwright --headless` "
                     "or `make demo`\n");
        return 3;
    }
#endif

    rw::ClassRegistry classes;
    registerAllComponents(classes);
    rw::Engine engine(opts.engine, classes);
    engine.setProgressReset([](rw::Engine& e) {
        progress::resetProgress(e.prefs());
        e.log().write("Progress reset");
        e.loadScene(e.sceneName());  // what is on screen shows the fresh start
    });
    std::string loadErr = engine.loadSceneNow(opts.firstScene);
    if (!loadErr.empty()) {
        std::fprintf(stderr, "rampwright: %s\n", loadErr.c_str());
        return 2;
    }

    if (opts.headless) {
        std::FILE* in = stdin;
        if (!opts.script.empty()) {
            in = std::fopen(opts.script.c_str(), "r");
            if (!in) {
                std::fprintf(stderr, "rampwright: cannot read script %s\n", opts.script.c_str());
                return 2;
            }
        }
        int code = rw::runDriver(engine, opts.frameDt, in, stdout);
        if (in != stdin) std::fclose(in);
        return code;
    }
#ifdef RW_HAVE_WINDOW
    return rw::runWindow(engine);
#else
    return 3;
#endif
}
