// rampwright: the game. Opens a window, or runs headless under the line
// driver when asked to. main() reads the options, then one of: the help or
// the version, a recorded run (playRecordedRun), or a player's session
// (playGame: in the window, or headless under the driver).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <memory>
#include <vector>

#include "app/language_commands.h"
#include "app/options.h"
#include "app/register_game.h"
#include "engine/audio/sound_mixer.h"
#include "engine/audio/wav_file.h"
#include "app/start_level.h"
#include "autopilot/autopilot.h"
#include "autopilot/components.h"
#include "hud/components.h"
#include "engine/class_info.h"
#include "engine/driver/driver.h"
#include "engine/engine.h"
#include "engine/frame_pacer.h"
#include "engine/log.h"
#include "engine/player_config.h"
#include "engine/preference_store.h"
#include "engine/translations.h"
#include "engine/user_dirs.h"
#include "editor/track_editor.h"
#include "playertracks/driver_commands.h"
#include "playertracks/track_drive.h"
#include "playertracks/track_session.h"
#include "progress/progress_keys.h"
#include "replays/replay_file.h"
#include "replays/run_player.h"
#include "replays/run_recorder.h"
#include "replays/tracked_run_watch.h"
#include "settings/game_settings.h"

#ifdef RW_HAVE_WINDOW
#include "engine/window/window_runner.h"
#endif

namespace {

// The assets: beside the program as installed (PREFIX/bin/../share/...),
// else the source tree this build came from, else the install folder it
// was configured for.
std::string findAssets() {
    namespace fs = std::filesystem;
    // The order of these pushes is the order of preference, because the search below takes the
    // first match.
    std::vector<fs::path> candidates;
    // An unknown program directory is left out, since joining to an empty path would give a
    // relative one, looked up from the current directory.
    if (std::string dir = rw::programDir(); !dir.empty())
        candidates.push_back(fs::path(dir) / RW_BIN_TO_ASSETS);
    candidates.push_back(RW_DEFAULT_ASSETS);
    candidates.push_back(RW_INSTALL_ASSETS);
    // The error_code overload of is_directory returns false on failure instead of throwing, so an
    // unreadable candidate is passed over and the search goes on.
    std::error_code ec;
    for (const fs::path& c : candidates)
        if (fs::is_directory(c / "scenes", ec)) return fs::weakly_canonical(c, ec).string();
    // With no match this path goes back unchecked: the caller gets a path, not a promise that
    // scenes are there.
    return RW_DEFAULT_ASSETS;
}

// The translations (LANG/LC_MESSAGES/rampwright.mo): the build tree's
// beside the program, else the installed ones beside it
// (PREFIX/bin/../share/locale), else those of the install folder it was
// configured for.
std::string findLocale() {
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    if (std::string dir = rw::programDir(); !dir.empty()) {
        candidates.push_back(fs::path(dir) / "locale");
        candidates.push_back(fs::path(dir) / RW_BIN_TO_LOCALE);
    }
    candidates.push_back(RW_INSTALL_LOCALE);
    std::error_code ec;
    for (const fs::path& c : candidates)
        if (fs::is_directory(c, ec)) return fs::weakly_canonical(c, ec).string();
    return RW_INSTALL_LOCALE;
}

// The texts in the language of the command line, else of the settings file.
void showLanguage(rw::Engine& engine, const AppOptions& opts) {
    std::string code = rw::useLanguage(opts.language.empty() ? engine.config().settings().language : opts.language);
    engine.log().write("Language: " + code);
}

// An empty dir stays an empty path; plain joining would give "/settings.conf", a file at the root
// of the file system.
std::string inDir(const std::string& dir, const char* file) { return dir.empty() ? "" : dir + "/" + file; }
std::string defaultConfigFile() { return inDir(rw::configDir(), "settings.conf"); }
std::string defaultLogFile() { return inDir(rw::stateDir(), "rampwright.log"); }

// The engine's options that follow from the command line: where the
// assets are, which files a window run uses, the sound output.
void settleOptions(AppOptions& opts) {
    if (opts.engine.assetsDir.empty()) opts.engine.assetsDir = findAssets();
    if (!opts.replay.empty()) opts.headless = true;  // prints its figures, needs no window
    opts.engine.headless = opts.headless;
    // Headless runs (tests, tools) leave the player's own files alone unless told.
    if (opts.headless && !opts.dataDirGiven) opts.engine.inMemoryStore = true;
    if (!opts.headless && !opts.configGiven) opts.engine.configPath = defaultConfigFile();
    if (!opts.headless && !opts.logFileGiven) opts.engine.logFile = defaultLogFile();
    // Headless has no device; a recording renders the mix through a
    // loopback device instead.
    if (!opts.headless)
        opts.engine.audio = rw::AudioOutput::Device;
    else if (!opts.recordAudio.empty())
        opts.engine.audio = rw::AudioOutput::Loopback;
}

#ifdef RW_HAVE_WINDOW
// The window for this engine, with the command line's display choices laid
// over the settings file's for this run.
// `screen`: a screen of the game's drawn over the scene (the track editor),
// or nullptr.
int openWindow(rw::Engine& engine, const AppOptions& opts, rw::GameScreen* screen = nullptr) {
    if (!opts.resolution.empty()) engine.config().set("resolution", opts.resolution);
    if (opts.fullscreen) engine.config().settings().fullscreen = *opts.fullscreen;
    rw::WindowOptions window;
    window.benchFrames = opts.benchFrames;
    window.appId = RW_APP_ID;
    window.screen = screen;
    return rw::runWindow(engine, window);
}
#endif

// A recorded run: replayed from the state it started in, on a store of
// its own, so watching never changes the player's progress.
int playRecordedRun(AppOptions& opts, rw::ClassRegistry& classes, replays::TrackedRunWatch& watch) {
    const std::string& replayFile = opts.replay.empty() ? opts.watch : opts.replay;
    replays::Replay replay;
    std::string err = replays::readReplay(replayFile, replay);
    if (err.empty() && !replay.driven.empty())
        err = replayFile + ": the run was changed by driver operations a replay cannot repeat (" +
              replay.driven.front() + (replay.driven.size() > 1 ? ", ..." : "") + ")";
    if (err.empty() && opts.replay.empty()) {
        for (const replays::FrameTime& t : replay.frameTimes)
            if (t.seconds != rw::kGameFrame)
                err = replayFile + ": recorded with frames of " + std::to_string(t.seconds) +
                      " s; the window plays frames of 1/60 s (replay it with --replay)";
    }
    if (!err.empty()) {
        std::fprintf(stderr, "rampwright: cannot replay %s\n", err.c_str());
        return 2;
    }
    opts.engine.inMemoryStore = true;
    opts.engine.seed = replay.seed;
    opts.engine.platform = replay.android ? rw::PlatformKind::Android : rw::PlatformKind::Desktop;
    opts.engine.online = replay.online;
    rw::Engine engine(opts.engine, classes);
    showLanguage(engine, opts);
    if (!opts.replay.empty()) {
        std::string problem;
        std::string figures =
            replays::RunPlayer::playHeadless(engine, watch, std::move(replay), problem, playertracks::layReplayTrack);
        std::printf("%s\n", figures.c_str());
        if (!problem.empty()) std::fprintf(stderr, "rampwright: %s\n", problem.c_str());
        return problem.empty() ? 0 : 1;
    }
#ifdef RW_HAVE_WINDOW
    replays::RunPlayer player(engine, watch, std::move(replay));
    player.setSceneSetup(playertracks::layReplayTrack);
    player.showLabel(true);
    engine.setSessionTap(&player);
    std::string loadErr = player.begin();
    if (!loadErr.empty()) {
        std::fprintf(stderr, "rampwright: %s\n", loadErr.c_str());
        return 2;
    }
    int code = openWindow(engine, opts);
    if (!player.divergence().empty())
        std::fprintf(stderr, "rampwright: the replay parted from the recorded run: %s\n",
                     player.divergence().c_str());
    else if (player.done())
        std::fprintf(stderr, "rampwright: the replay reproduced the recorded run\n");
    return code;
#else
    std::fprintf(stderr, "rampwright: this build has no window support; use --replay\n");
    return 3;
#endif
}

// Headless: the driver's commands from stdin or the script, then the
// recorded sound when asked for.
int driveHeadless(rw::Engine& engine, const AppOptions& opts, replays::RunRecorder& recorder) {
    std::FILE* in = stdin;
    if (!opts.script.empty()) {
        in = std::fopen(opts.script.c_str(), "r");
        if (!in) {
            std::fprintf(stderr, "rampwright: cannot read script %s\n", opts.script.c_str());
            return 2;
        }
    }
    rw::DriverCommands game = autopilotDriverCommands();
    for (rw::DriverCommand& c : hudDriverCommands()) game.push_back(std::move(c));
    for (rw::DriverCommand& c : languageDriverCommands()) game.push_back(std::move(c));
    const std::string dataDir = opts.engine.inMemoryStore ? std::string() : rw::defaultDataDir(opts.engine.dataDir);
    for (rw::DriverCommand& c :
         playertracks::trackDriverCommands(std::make_shared<playertracks::TrackSession>(dataDir, &recorder)))
        game.push_back(std::move(c));
    int code = rw::runDriver(engine, opts.frameDt, in, stdout, std::move(game));
    if (in != stdin) std::fclose(in);
    if (!opts.recordAudio.empty()) {
        std::string wavErr =
            rw::writeWav(opts.recordAudio, engine.audio().takeRendered(), 2, engine.audio().outputRate());
        if (!wavErr.empty()) std::fprintf(stderr, "rampwright: %s\n", wavErr.c_str());
    }
    return code;
}

// A player's session, in the window or headless: every run recorded into
// the data directory's replays/.
int playGame(const AppOptions& opts, rw::ClassRegistry& classes, replays::TrackedRunWatch& watch) {
    rw::Engine engine(opts.engine, classes);
    showLanguage(engine, opts);
    engine.platform().setStoreWebPage(settings::read(engine, settings::kStoreWebPage));
    replays::RunRecorder recorder(engine, watch,
                                  opts.engine.inMemoryStore ? std::string() : rw::defaultDataDir(opts.engine.dataDir));
    engine.setSessionTap(&recorder);
    engine.setProgressReset([](rw::Engine& e) {
        progress::resetProgress(e.prefs());
        e.log().write("Progress reset");
        e.loadScene(e.sceneName());  // what is on screen shows the fresh start
    });
    std::string loadErr = opts.level >= 0 && !opts.headless ? startLevelDrive(engine, opts.level)
                                                            : engine.loadSceneNow(opts.firstScene);
    if (!loadErr.empty()) {
        std::fprintf(stderr, "rampwright: %s\n", loadErr.c_str());
        return 2;
    }
    if (opts.headless) return driveHeadless(engine, opts, recorder);
#ifdef RW_HAVE_WINDOW
    editor::TrackEditor trackEditor(std::make_shared<playertracks::TrackSession>(
        opts.engine.inMemoryStore ? std::string() : rw::defaultDataDir(opts.engine.dataDir), &recorder));
    // For checks without a person at the screen: open in the editor on a track.
    if (const char* track = std::getenv("RW_EDITOR"); track && *track) trackEditor.openOn(engine, track);
    return openWindow(engine, opts, &trackEditor);
#else
    return 3;
#endif
}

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
    settleOptions(opts);
    rw::bindTranslations("rampwright", findLocale());
#ifndef RW_HAVE_WINDOW
    if (!opts.headless) {
        std::fprintf(stderr,
                     "rampwright: this build has no window support; run `rampwright --headless` "
                     "or `make demo`\n");
        return 3;
    }
#endif
    if (opts.autopilot) opts.engine.switches.push_back(std::string(Autopilot::kEngageAtStart));
    rw::ClassRegistry classes;
    registerAllComponents(classes);
    replays::TrackedRunWatch watch;
    if (!opts.replay.empty() || !opts.watch.empty()) return playRecordedRun(opts, classes, watch);
    return playGame(opts, classes, watch);
}
