// The frame, in order (runFrame below; this note is the one place it is
// written down, other places point here):
//   1. the clock advances by the frame's real time times the time scale;
//   2. the engine's parts (engine/engine_service.h) start the frame: the
//      simulated ad networks advance by the frame's real time (their
//      latencies and auto-closes ignore the time scale);
//   3. components due their first-frame step run it (again before every
//      physics step and before the per-frame steps, so a component created
//      or activated mid-frame steps first);
//   4. fixed physics steps of 0.02 s of game time, as many as the scaled
//      time accumulated allows: each runs the components' physics steps,
//      then the parts' step (the physics world's, which delivers trigger
//      enter/leave);
//   5. per-frame steps;
//   6. delayed routines whose wait is over resume;
//   7. late steps;
//   8. objects destroyed during the frame are freed, and routines of freed
//      objects dropped; the actions' presses have been seen;
//   9. a scene load requested during the frame takes effect;
//  10. the parts end the frame: the sound mix follows the listener at the
//      main camera, the listener volume, the time scale and the player's
//      volumes.
// Drawing, when there is a window, happens after all of that. A session tap
// (engine/session_tap.h), when one is set, is told before 1, before and
// after each physics step, after 8 and when a loaded scene is about to come
// to life.

#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/asset_cache.h"
#include "engine/class_info.h"
#include "engine/engine_service.h"
#include "engine/log.h"
#include "engine/log_file.h"
#include "engine/player_config.h"
#include "engine/preference_store.h"
#include "engine/random.h"
#include "engine/routine_scheduler.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/session_tap.h"
#include "engine/camera_view.h"

namespace rw {

Engine::Engine(EngineOptions options, const ClassRegistry& classes)
    : options_(std::move(options)), classes_(classes) {
    if (!options_.assets) options_.assets = std::make_shared<AssetCache>();
    log_ = std::make_unique<Log>();
    log_->setMirrorToStderr(options_.logToStderr);
    if (!options_.logFile.empty()) {
        auto file = std::make_unique<LogFile>();
        if (std::string err = file->open(options_.logFile); err.empty()) {
            log_->setFile(std::move(file));
            std::fprintf(stderr, "rampwright: log file %s\n", options_.logFile.c_str());
            log_->write("Log file " + options_.logFile);
        } else {
            std::fprintf(stderr, "rampwright: no log file: %s\n", err.c_str());
        }
    }
    if (options_.inMemoryStore) {
        prefs_ = PreferenceStore::inMemory();
    } else {
        Log* log = log_.get();
        prefs_ = PreferenceStore::open(defaultDataDir(options_.dataDir), [log](const std::string& m) {
            std::fprintf(stderr, "rampwright: %s\n", m.c_str());
            log->write(m);
        });
    }
    config_ = std::make_unique<PlayerConfig>(options_.configPath, [this](const std::string& m) { log_->write(m); },
                                             &classes_.actions());
    // A first start writes the defaults out, so the player finds a file to edit.
    if (!config_->load() && !options_.configPath.empty()) config_->save();
    random_ = std::make_unique<Random>(options_.seed);
    platform_ = std::make_unique<Platform>(options_.platform, options_.online, options_.headless, *log_);
    scene_ = std::make_unique<Scene>(*this);
    routines_ = std::make_unique<RoutineScheduler>(clock_);
    for (const ServiceProvider& provide : classes_.services())
        if (std::unique_ptr<EngineService> part = provide(*this)) services_.push_back(std::move(part));
}

Engine::~Engine() {
    // Routines hold pointers into components: end them first.
    routines_.reset();
    scene_.reset();
    // The parts go last, the last provided first.
    while (!services_.empty()) services_.pop_back();
}

void Engine::loadScene(std::string name) { pendingLoad_ = std::move(name); }

void Engine::setSwitch(std::string_view name, bool on) {
    std::erase(options_.switches, name);
    if (on) options_.switches.emplace_back(name);
}

std::string Engine::sceneNameProblem(const std::string& name) {
    // A file name holds at most 255 bytes, ".json" included.
    constexpr size_t kMaxName = 255 - 5;
    if (name.empty()) return "empty scene name";
    if (name.size() > kMaxName)
        return "scene name too long (" + std::to_string(name.size()) + " characters; at most " +
               std::to_string(kMaxName) + ")";
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return "bad scene name: it holds a control character";
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return "bad scene name " + name + ": a scene is named without a path";
    return {};
}

std::string Engine::loadSceneNow(const std::string& name) {
    if (std::string why = sceneNameProblem(name); !why.empty()) return why;
    std::filesystem::path file = std::filesystem::path(options_.assetsDir) / "scenes" / (name + ".json");
    StagedScene staged = stageSceneFile(*scene_, classes_, file.string());
    if (!staged.error.empty()) return staged.error;
    scene_->leave();
    routines_->dropOrphans();
    sceneName_ = name;
    if (tap_) tap_->sceneStarting(name);
    scene_->bringToLife(staged.roots);
    return {};
}

void Engine::runFrame(double realDt) {
    if (realDt < 0) realDt = 0;
    if (tap_) tap_->frameStarting(realDt);
    clock_.realDt_ = float(realDt);
    clock_.dt_ = float(realDt * clock_.timeScale_);
    const double scaled = realDt * double(clock_.timeScale_);
    clock_.time_ += scaled;
    clock_.realTime_ += realDt;
    ++clock_.frames_;

    for (auto& part : services_) part->frameStarting(realDt);
    scene_->runPendingStarts();

    clock_.physicsAccum_ += scaled;
    const double step = GameClock::kPhysicsStep;
    while (clock_.physicsAccum_ + 1e-9 >= step) {
        clock_.physicsAccum_ -= step;
        clock_.inPhysics_ = true;
        scene_->runPendingStarts();
        if (tap_) tap_->physicsStepping();
        scene_->physicsPass();
        for (auto& part : services_) part->physicsStep(GameClock::kPhysicsStep);
        clock_.inPhysics_ = false;
        if (tap_) tap_->physicsStepped();
    }
    if (clock_.physicsAccum_ < 0) clock_.physicsAccum_ = 0;

    scene_->runPendingStarts();
    scene_->framePass();
    routines_->resumeDue();
    scene_->latePass();
    scene_->flushDestroyed();
    // Owners only go with a change of the scene's membership.
    if (scene_->membership() != orphansChecked_) {
        routines_->dropOrphans();
        orphansChecked_ = scene_->membership();
    }
    if (tap_) tap_->frameEnded();
    input_.endFrame();

    if (!pendingLoad_.empty()) {
        std::string name = std::move(pendingLoad_);
        pendingLoad_.clear();
        loadError_ = loadSceneNow(name);
        if (!loadError_.empty()) {
            std::fprintf(stderr, "rampwright: scene load refused: %s\n", loadError_.c_str());
            log_->write("Scene load refused: " + loadError_);
        }
    }

    for (auto& part : services_) part->frameEnded(realDt);
    pull_ = 0;
}

const VehicleLook* Engine::drivenVehicle() const {
    for (const auto& part : services_)
        if (const VehicleLook* car = part->drivenVehicle()) return car;
    return nullptr;
}

bool Engine::listenerPose(Vec3& position, Vec3& forward, Vec3& up) {
    CameraView* cam = mainCamera();
    if (!cam) return false;
    const Transform& t = cam->transform();
    position = pull_ > 0 ? lerp(t.position(), pullTo_, pull_) : t.position();
    forward = t.forward();
    up = t.up();
    return true;
}

void Engine::pullListener(Vec3 toward, float amount) {
    if (!toward.finite() || !std::isfinite(amount)) return;
    pullTo_ = toward;
    pull_ = std::clamp(amount, 0.0f, 1.0f);
}

CameraView* Engine::mainCamera() {
    for (CameraView* cam : cameras_)
        if (cam->main) return cam;
    return nullptr;
}

void Engine::cameraStarted(CameraView& cam) {
    auto it = std::lower_bound(cameras_.begin(), cameras_.end(), &cam,
                               [](CameraView* a, CameraView* b) { return a->sequence() < b->sequence(); });
    if (it == cameras_.end() || *it != &cam) cameras_.insert(it, &cam);
}

void Engine::cameraStopped(CameraView& cam) { std::erase(cameras_, &cam); }

}  // namespace rw
