#include "playertracks/track_drive.h"

#include <array>

#include "autopilot/autopilot.h"
#include "autopilot/run_tracker.h"
#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "engine/physics/physics_world.h"
#include "engine/preference_store.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "gameplay/mission_start.h"
#include "progress/game_mode.h"
#include "progress/progress_keys.h"
#include "replays/replay_file.h"
#include "replays/run_player.h"
#include "replays/run_recorder.h"
#include "replays/tracked_run_watch.h"
#include "trackkit/track_file.h"

namespace playertracks {

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr uint64_t kProofSeed = 1;

// The stored keys a drive changes (coins from the finish, the level
// number, the car, the game mode), put back when it is over.
struct SavedProgress {
    explicit SavedProgress(rw::Engine& e) : engine(e) {
        for (std::string_view k :
             {progress::kCashin, progress::kCompare, progress::kLevelNumber, progress::kMNum, progress::kGameMode})
            values.emplace_back(std::string(k), e.prefs().getInt(k));
    }
    ~SavedProgress() {
        for (const auto& [k, v] : values) engine.prefs().setInt(k, v);
    }
    rw::Engine& engine;
    std::vector<std::pair<std::string, int32_t>> values;
};

// What a drive or a replay of a player's track changes besides the stored
// keys: the random numbers, the clock, the sky, the volume, the scene that
// was running, and whether the autopilot takes every drive. All put back
// (a fresh copy of the scene) when it is over.
struct SavedGame {
    explicit SavedGame(rw::Engine& e)
        : engine(e), scene(e.sceneName()), random(e.random().state()), clock(e.clock().state()),
          sky(e.skyMaterial()), volume(e.listenerVolume()), engage(e.options().hasSwitch(Autopilot::kEngageAtStart)) {
        engine.setSwitch(Autopilot::kEngageAtStart, false);
    }
    ~SavedGame() {
        engine.setSwitch(Autopilot::kEngageAtStart, engage);
        engine.random().setState(random);
        engine.clock().restore(clock);
        engine.setSkyMaterial(sky);
        engine.setListenerVolume(volume);
        // The finish's tally must not go on crediting coins afterwards.
        if (!scene.empty()) engine.loadSceneNow(scene);
    }
    rw::Engine& engine;
    std::string scene;
    std::array<uint64_t, 4> random;
    rw::GameClock::State clock;
    std::string sky;
    float volume;
    bool engage;
};

}  // namespace

trackkit::LayoutOptions sceneOptions(rw::Engine& engine) {
    trackkit::LayoutOptions o;
    o.air.g = -double(engine.physics().gravity().y);
    o.failRefs = {{"FailPanel", "/Canvas/FailPanel"},
                  {"FailText", "/Canvas/FailText"},
                  {"rcpanel", "/Canvas/RcPanel"},
                  {"drivecam", "/DriveCam"}};
    return o;
}

namespace {

// The laid-out track into the driving scene just loaded, the finish moved
// to its end.
std::string stageTrack(rw::Engine& engine, const trackkit::Track& track, const trackkit::Layout& lay) {
    rw::StagedScene staged = rw::stageSceneText(engine.scene(), engine.classes(), lay.sceneJson, "track " + track.name);
    if (!staged.error.empty()) return staged.error;
    engine.scene().bringToLife(staged.roots);
    if (rw::SceneObject* end = engine.scene().findPath("/Endpoint")) {
        end->transform().setPosition({float(lay.finish.x), float(lay.finish.y), float(lay.finish.z)});
        end->transform().setRotation(rw::Quat::euler({0, float(lay.finishYaw), 0}));
    }
    return {};
}

std::string openLayout(rw::Engine& engine, const trackkit::Track& track, int car, const trackkit::Layout& lay,
                       replays::RunRecorder* recorder) {
    if (car < 0 || car >= progress::kCarCount) return "no car " + std::to_string(car);
    if (car > 0 && engine.prefs().getInt(progress::carKey(car)) != 1)
        return "car " + std::to_string(car) + " is not bought yet";
    engine.prefs().setInt(progress::kLevelNumber, progress::kPlayerTrackLevel);
    engine.prefs().setInt(progress::kMNum, car);
    if (recorder) {
        trackkit::TrackFile f;
        f.track = track;
        recorder->setPlayerTrack(trackkit::writeTrack(f));
    }
    if (std::string e = engine.loadSceneNow("GamePlay"); !e.empty()) return e;
    if (std::string e = stageTrack(engine, track, lay); !e.empty()) return e;
    engine.runFrame(kFrame);
    return {};
}

std::string refusal(const trackkit::Layout& lay) {
    const trackkit::Finding& f = lay.findings.front();
    return "the track does not pass the kit's checks: " +
           (f.piece >= 0 ? "piece " + std::to_string(f.piece) + ": " : "") + f.text;
}

}  // namespace

std::string openTrackDrive(rw::Engine& engine, const trackkit::Track& track, int car, replays::RunRecorder* recorder) {
    const trackkit::Layout lay = trackkit::layOut(track, sceneOptions(engine));
    if (!lay.ok()) return refusal(lay);
    return openLayout(engine, track, car, lay, recorder);
}

std::string layReplayTrack(rw::Engine& engine, const replays::Replay& replay) {
    if (replay.track.empty()) return {};
    trackkit::TrackFile f;
    if (std::string e = trackkit::readTrack(replay.track, f); !e.empty()) return "the replay's track: " + e;
    const trackkit::Layout lay = trackkit::layOut(f.track, sceneOptions(engine));
    if (!lay.ok()) return "the replay's track: " + refusal(lay);
    return stageTrack(engine, f.track, lay);
}

std::string openTrackView(rw::Engine& engine, const trackkit::Track& track, int car, trackkit::Layout& lay,
                          replays::RunRecorder* recorder) {
    trackkit::LayoutOptions opt = sceneOptions(engine);
    for (const trackkit::Finding& f : trackkit::layOut(track, [&] {
             trackkit::LayoutOptions o = opt;
             o.emit = false;
             return o;
         }()).findings)
        opt.highlight.push_back(f.piece);
    lay = trackkit::layOut(track, opt);
    return openLayout(engine, track, car, lay, recorder);
}

std::string startMission(rw::Engine& engine) { return gameplay::startMission(engine); }

std::string proveTrack(rw::Engine& engine, const trackkit::Track& track, int car, RunFigures& out,
                       replays::RunRecorder* recorder, std::string* replay, double maxSeconds) {
    out = {};
    SavedGame game(engine);
    SavedProgress saved(engine);
    // A proof is a clean finish by the levels' rules, whatever mode the
    // player picked: a free drive would catch its falls.
    progress::setGameMode(engine.prefs(), progress::GameMode::Levels);
    const int endedBefore = recorder ? recorder->runsEnded() : 0;
    // The fixed start: a proof driven again gives the same figures, also in
    // a game whose autopilot takes every drive from its start (--autopilot).
    engine.random().reseed(kProofSeed);
    engine.clock().restore(rw::GameClock::State{});
    std::string err = openTrackDrive(engine, track, car, recorder);
    if (err.empty()) err = startMission(engine);
    RunTracker* run = err.empty() ? RunTracker::current(engine) : nullptr;
    Autopilot* pilot = err.empty() ? Autopilot::current(engine) : nullptr;
    if (err.empty() && (!run || !pilot)) err = "the driving scene has no run tracker or autopilot";
    if (err.empty()) {
        pilot->setOn(true);
        const int frames = int(maxSeconds / kFrame);
        for (int f = 0; f < frames && !run->finished() && run->fails() == 0; ++f) engine.runFrame(kFrame);
        out.finished = run->finished();
        out.time = run->time();
        out.distance = run->distance();
        out.airtime = run->airtime();
        out.jumps = int(run->jumps().size());
        out.resets = run->resets();
        out.fails = run->fails();
        // Let the recorder close the run (it ends with the finish or the fail).
        for (int f = 0; f < 5 && recorder && recorder->runsEnded() == endedBefore; ++f) engine.runFrame(kFrame);
        if (recorder && replay && recorder->runsEnded() > endedBefore && recorder->lastRun())
            *replay = replays::encode(*recorder->lastRun());
    }
    return err;
}

struct TrackReplayWatch::State {
    explicit State(rw::Engine& e) : engine(e), game(e), tapBefore(e.sessionTap()) {}
    ~State() {
        engine.setSessionTap(tapBefore);
        for (const auto& [k, v] : kept) engine.prefs().setInt(k, v);
    }
    rw::Engine& engine;
    SavedGame game;
    rw::SessionTap* tapBefore;
    std::vector<std::pair<std::string, int32_t>> kept;
    replays::TrackedRunWatch watch;
    std::unique_ptr<replays::RunPlayer> player;
};

TrackReplayWatch::TrackReplayWatch(rw::Engine& engine) : state_(std::make_unique<State>(engine)) {}
TrackReplayWatch::~TrackReplayWatch() = default;

std::string TrackReplayWatch::begin(const replays::Replay& replay) {
    State& s = *state_;
    if (s.player) return "already playing";
    for (const auto& [k, v] : replay.prefs) s.kept.emplace_back(k, s.engine.prefs().getInt(k));
    // A replay from before the modes sets the mode too (replays::restoreStart).
    s.kept.emplace_back(std::string(progress::kGameMode), s.engine.prefs().getInt(progress::kGameMode));
    s.player = std::make_unique<replays::RunPlayer>(s.engine, s.watch, replay);
    s.player->setSceneSetup(layReplayTrack);
    s.player->showLabel(true);
    s.engine.setSessionTap(s.player.get());
    return s.player->begin();
}

bool TrackReplayWatch::done() const { return !state_->player || state_->player->done(); }

std::string TrackReplayWatch::divergence() const {
    return state_->player ? state_->player->divergence() : std::string();
}

std::string replayTrackRun(rw::Engine& engine, const replays::Replay& replay) {
    SavedGame game(engine);
    // Every stored value the replay starts from goes back afterwards.
    std::vector<std::pair<std::string, int32_t>> kept;
    for (const auto& [k, v] : replay.prefs) kept.emplace_back(k, engine.prefs().getInt(k));
    kept.emplace_back(std::string(progress::kGameMode), engine.prefs().getInt(progress::kGameMode));
    replays::TrackedRunWatch watch;
    std::string problem;
    replays::RunPlayer::playHeadless(engine, watch, replay, problem, layReplayTrack);
    for (const auto& [k, v] : kept) engine.prefs().setInt(k, v);
    return problem;
}

}  // namespace playertracks
