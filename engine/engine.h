#pragma once
// The engine: owns the scene, the clock, the log, the preference store and
// the other services, and runs frames. Components reach it through
// Component::engine(); nothing here is global.

#include <set>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/action_input.h"
#include "engine/audio_output.h"
#include "engine/clock.h"
#include "engine/math.h"
#include "engine/platform.h"

namespace rw {

class AdNetworks;
class CameraView;
class ClassRegistry;
class Log;
class PhysicsWorld;
class PlayerConfig;
class PreferenceStore;
class Random;
class RoutineScheduler;
class Scene;
class SoundMixer;
class SessionTap;
class EngineService;
class VehicleLook;
class AssetCache;

struct EngineOptions {
    std::string dataDir;        // "" = the default data directory
    std::string assetsDir;      // holds scenes/NAME.json
    std::string configPath;     // the player's settings file; "" = defaults, kept in memory
    std::string logFile;        // a copy of the log on disk (rotated); "" = none
    PlatformKind platform = PlatformKind::Desktop;
    bool online = true;
    bool headless = true;
    bool inMemoryStore = false; // tests
    bool logToStderr = false;
    AudioOutput audio = AudioOutput::None;
    uint64_t seed = 0;
    // The program's switches for its game ("autopilot"), asked by its
    // components through hasSwitch; the engine gives them no meaning.
    std::vector<std::string> switches;
    // Meshes and clips made once and shared by every engine handed the same
    // cache (engine/asset_cache.h); empty = the engine keeps its own.
    std::shared_ptr<AssetCache> assets;
    bool hasSwitch(std::string_view name) const {
        for (const std::string& s : switches)
            if (s == name) return true;
        return false;
    }
};

class Engine {
public:
    Engine(EngineOptions options, const ClassRegistry& classes);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Scene& scene() { return *scene_; }
    GameClock& clock() { return clock_; }
    const GameClock& clock() const { return clock_; }
    Log& log() { return *log_; }
    PreferenceStore& prefs() { return *prefs_; }
    Random& random() { return *random_; }
    Platform& platform() { return *platform_; }
    RoutineScheduler& routines() { return *routines_; }
    // The parts the engine's subfolders supply (engine/engine_service.h);
    // present when the registry provides them.
    PhysicsWorld& physics() { return *physics_; }
    AdNetworks& ads() { return *ads_; }
    SoundMixer& audio() { return *audio_; }
    bool hasPhysics() const { return physics_ != nullptr; }
    bool hasAds() const { return ads_ != nullptr; }
    bool hasAudio() const { return audio_ != nullptr; }
    // Called by the providers as they make the parts.
    void attach(PhysicsWorld& physics) { physics_ = &physics; }
    void attach(AdNetworks& ads) { ads_ = &ads; }
    void attach(SoundMixer& audio) { audio_ = &audio; }
    // Where the sound's listener is this frame: at the main camera, pulled
    // towards a point (pullListener); false without a main camera.
    bool listenerPose(Vec3& position, Vec3& forward, Vec3& up);
    // The car the window draws effects for and the pads feel
    // (engine/vehicle_look.h), as the parts answer it; nullptr without one.
    const VehicleLook* drivenVehicle() const;
    // The player's settings (window, sound, controls); engine/player_config.h.
    PlayerConfig& config() { return *config_; }
    // What this engine and those sharing its cache have made (meshes, clips).
    AssetCache& assets() { return *options_.assets; }
    // True the first time `what` is asked in this engine's life: work done
    // once per run of the game (an ad network's start-up), not once per scene.
    bool firstTime(std::string_view what) { return firstTimes_.insert(std::string(what)).second; }
    // The game's actions as the player's devices hold them (engine/action_input.h).
    ActionInput& input() { return input_; }
    const ActionInput& input() const { return input_; }
    const ClassRegistry& classes() const { return classes_; }
    const EngineOptions& options() const { return options_; }
    // Turns one of the program's switches on or off for what follows.
    void setSwitch(std::string_view name, bool on);

    // Scene loading by name. The load takes effect at the end of the frame.
    // A load that is refused (a bad name, a missing or bad file) leaves the
    // current scene running; the refusal is logged and kept for the caller.
    void loadScene(std::string name);
    // Loads at once (start-up and tests). Returns an error message, or "".
    std::string loadSceneNow(const std::string& name);
    // Why NAME can never name a scene file ("" when it can): empty, too long
    // for a file name, a path separator, "..", or a control character.
    static std::string sceneNameProblem(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }
    bool loadPending() const { return !pendingLoad_.empty(); }
    // The refusal of the last frame-time load, cleared by reading it.
    std::string takeLoadError() { return std::exchange(loadError_, {}); }

    // One frame of `realDt` seconds: physics steps (each followed by its
    // trigger events), per-frame steps, delayed routines, late steps,
    // deferred destruction, a pending scene load, then the sound mix.
    void runFrame(double realDt);

    // Render-facing state the game sets.
    float listenerVolume() const { return volume_; }
    void setListenerVolume(float v) { volume_ = v; }
    // For this frame only: the sound's listener stands `amount` (0..1) of
    // the way from the main camera towards `toward`, so a shot watched from
    // afar can still be heard from near what it shows.
    void pullListener(Vec3 toward, float amount);
    const std::string& skyMaterial() const { return sky_; }
    void setSkyMaterial(std::string name) { sky_ = std::move(name); }
    // The first running camera marked main, in order of creation (scene
    // order for the cameras of one scene file).
    CameraView* mainCamera();
    void cameraStarted(CameraView& cam);
    void cameraStopped(CameraView& cam);

    // The player's settings screen, asked for by a scene (SettingsOpener)
    // and taken by the window, which shows it.
    void requestSettingsScreen() { settingsRequested_ = true; }
    bool takeSettingsScreenRequest() {
        bool r = settingsRequested_;
        settingsRequested_ = false;
        return r;
    }
    // How the game wipes the player's progress, for the settings screen's
    // reset (set by the program; none: no reset is offered).
    void setProgressReset(std::function<void(Engine&)> reset) { progressReset_ = std::move(reset); }
    bool canResetProgress() const { return bool(progressReset_); }
    void resetProgress() {
        if (progressReset_) progressReset_(*this);
    }
    // The tap that records or plays back a run (not owned), or nullptr.
    void setSessionTap(SessionTap* tap) { tap_ = tap; }
    SessionTap* sessionTap() const { return tap_; }

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

private:
    EngineOptions options_;
    const ClassRegistry& classes_;
    GameClock clock_;
    std::unique_ptr<Log> log_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<RoutineScheduler> routines_;
    uint64_t orphansChecked_ = 0;  // the scene's membership at the last orphan check
    std::vector<std::unique_ptr<EngineService>> services_;  // in the order provided
    PhysicsWorld* physics_ = nullptr;
    AdNetworks* ads_ = nullptr;
    SoundMixer* audio_ = nullptr;
    std::unique_ptr<PlayerConfig> config_;
    ActionInput input_;
    std::set<std::string, std::less<>> firstTimes_;
    std::string sceneName_;
    std::string pendingLoad_;
    std::string loadError_;
    std::string sky_;
    std::vector<CameraView*> cameras_;  // running, by sequence
    SessionTap* tap_ = nullptr;
    float volume_ = 1;
    Vec3 pullTo_{};
    float pull_ = 0;
    bool quit_ = false;
    bool settingsRequested_ = false;
    std::function<void(Engine&)> progressReset_;
};

}  // namespace rw
