#include "playertracks/track_drive.h"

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
#include "engine/widgets/button.h"
#include "progress/progress_keys.h"
#include "replays/replay_file.h"
#include "replays/run_recorder.h"

namespace playertracks {

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr uint64_t kProofSeed = 1;

std::string tap(rw::Engine& engine, const char* path) {
    rw::SceneObject* o = engine.scene().findPath(path);
    rw::Button* b = o ? o->component<rw::Button>() : nullptr;
    if (!b || !o->activeInHierarchy() || !b->interactable || !b->press())
        return std::string("the button ") + path + " cannot be pressed";
    engine.runFrame(kFrame);
    return {};
}

// The stored keys a drive changes (coins from the finish, the level
// number, the car), put back when it is over.
struct SavedProgress {
    explicit SavedProgress(rw::Engine& e) : engine(e) {
        for (std::string_view k : {progress::kCashin, progress::kCompare, progress::kLevelNumber, progress::kMNum})
            values.emplace_back(std::string(k), e.prefs().getInt(k));
    }
    ~SavedProgress() {
        for (const auto& [k, v] : values) engine.prefs().setInt(k, v);
    }
    rw::Engine& engine;
    std::vector<std::pair<std::string, int32_t>> values;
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

std::string openLayout(rw::Engine& engine, const trackkit::Track& track, int car, const trackkit::Layout& lay) {
    if (car < 0 || car >= progress::kCarCount) return "no car " + std::to_string(car);
    if (car > 0 && engine.prefs().getInt(progress::carKey(car)) != 1)
        return "car " + std::to_string(car) + " is not bought yet";
    engine.prefs().setInt(progress::kLevelNumber, progress::kPlayerTrackLevel);
    engine.prefs().setInt(progress::kMNum, car);
    if (std::string e = engine.loadSceneNow("GamePlay"); !e.empty()) return e;
    rw::StagedScene staged = rw::stageSceneText(engine.scene(), engine.classes(), lay.sceneJson, "track " + track.name);
    if (!staged.error.empty()) return staged.error;
    engine.scene().bringToLife(staged.roots);
    if (rw::SceneObject* end = engine.scene().findPath("/Endpoint")) {
        end->transform().setPosition({float(lay.finish.x), float(lay.finish.y), float(lay.finish.z)});
        end->transform().setRotation(rw::Quat::euler({0, float(lay.finishYaw), 0}));
    }
    engine.runFrame(kFrame);
    return {};
}

}  // namespace

std::string openTrackDrive(rw::Engine& engine, const trackkit::Track& track, int car) {
    const trackkit::Layout lay = trackkit::layOut(track, sceneOptions(engine));
    if (!lay.ok()) {
        const trackkit::Finding& f = lay.findings.front();
        return "the track does not pass the kit's checks: " +
               (f.piece >= 0 ? "piece " + std::to_string(f.piece) + ": " : "") + f.text;
    }
    return openLayout(engine, track, car, lay);
}

std::string openTrackView(rw::Engine& engine, const trackkit::Track& track, int car, trackkit::Layout& lay) {
    trackkit::LayoutOptions opt = sceneOptions(engine);
    for (const trackkit::Finding& f : trackkit::layOut(track, [&] {
             trackkit::LayoutOptions o = opt;
             o.emit = false;
             return o;
         }()).findings)
        opt.highlight.push_back(f.piece);
    lay = trackkit::layOut(track, opt);
    return openLayout(engine, track, car, lay);
}

std::string startMission(rw::Engine& engine) {
    if (std::string e = tap(engine, "/Canvas/CarSelectionPanel/SelectButton"); !e.empty()) return e;
    return tap(engine, "/Canvas/MissionDialog/StartButton");
}

std::string proveTrack(rw::Engine& engine, const trackkit::Track& track, int car, RunFigures& out,
                       replays::RunRecorder* recorder, std::string* replay, double maxSeconds) {
    out = {};
    const std::string before = engine.sceneName();
    const auto randomState = engine.random().state();
    const rw::GameClock::State clockState = engine.clock().state();
    const std::string sky = engine.skyMaterial();
    const float volume = engine.listenerVolume();
    SavedProgress saved(engine);
    const int endedBefore = recorder ? recorder->runsEnded() : 0;
    // The fixed start: a proof driven again gives the same figures, also in
    // a game whose autopilot takes every drive from its start (--autopilot).
    const bool engage = engine.options().hasSwitch(Autopilot::kEngageAtStart);
    engine.setSwitch(Autopilot::kEngageAtStart, false);
    engine.random().reseed(kProofSeed);
    engine.clock().restore(rw::GameClock::State{});
    std::string err = openTrackDrive(engine, track, car);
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
    // The clock (slow motion), the sky and the muted world of the finish go back too.
    engine.setSwitch(Autopilot::kEngageAtStart, engage);
    engine.random().setState(randomState);
    engine.clock().restore(clockState);
    engine.setSkyMaterial(sky);
    engine.setListenerVolume(volume);
    // A fresh copy of the scene that was running: the finish's tally must
    // not go on crediting coins after the progress was put back.
    if (!before.empty()) engine.loadSceneNow(before);
    return err;
}

}  // namespace playertracks
