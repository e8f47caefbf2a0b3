/*
 * Turns each drive of the "GamePlay" scene into a Replay, saves it and ranks it against the best
 * one. sceneStarting() captures the start state and arms the recording; the callbacks then append
 * inputs, actions and frame lengths only when they change, stamped with frame_ or point_.
 * frameEnded() asks the RunWatch for the run's status and from it calls runStarted() and later
 * runEnded(), which saves, prunes and compares. best() looks up the best run for the ghost, the
 * time trial target, the comparison and the menu alike.
 */
#include "replays/run_recorder.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "autopilot/run_tracker.h"
#include "engine/action_input.h"
#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics_world.h"
#include "engine/platform.h"
#include "engine/player_config.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/preference_store.h"
#include "engine/random.h"
#include "engine/translations.h"
#include "engine/safe_file.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/text.h"
#include "engine/widgets/ui_rect.h"
#include "gameplay/play_game.h"
#include "objectives/parking.h"
#include "progress/game_mode.h"
#include "progress/progress_keys.h"
#include "replays/ghost.h"
#include "replays/panel_text.h"
#include "replays/run_watch.h"

namespace replays {

namespace fs = std::filesystem;

namespace {

// Every key the driving scene may read.
std::vector<std::string> progressKeys() {
    // captureStart() reads these keys as ints and restoreStart() writes them back. A preference
    // the scene reads but that is not listed here would have whatever value the engine holds at
    // playback.
    std::vector<std::string> keys{std::string(progress::kCashin), std::string(progress::kCompare),
                                  std::string(progress::kLevelNumber), std::string(progress::kMNum),
                                  std::string(progress::kEnableDelayForbuttonsOnDialogs)};
    for (int k = 1; k < progress::kCarCount; ++k) keys.push_back(progress::carKey(k));
    keys.emplace_back(progress::kGameMode);  // a replay plays in its run's mode
    return keys;
}

// Without a running car this gives a default Pose instead of skipping the sample, so that a pose's
// index keeps standing for a fixed step of the run.
Pose poseOf(const rw::Engine& engine) {
    rw::VehicleController* car = const_cast<rw::Engine&>(engine).physics().firstRunningVehicle();
    if (!car) return {};
    rw::Vec3 p = car->object().transform().position();
    rw::Quat q = car->object().transform().rotation();
    return {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
}

// UTC with zero-padded fields, the largest first, so that sorting the names as text sorts them by
// time, which pruneOldRuns() relies on. The part for 7:08:09 and 12 ms reads "070809-012".
std::string stamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d-%03d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms));
    return buf;
}

// Unique among the runs of this recorder and of any other copy: the
// counter is the recorder's own.
std::string uniqueStamp(int& counter) {
    // Two names made in the same millisecond differ by the counter within one process, and by the
    // process id between two.
    return stamp() + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Level 3 gives "03", while the player's track level, -1, gives "-1".
std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

// Has to run before the scene starts, since the scene may change the clock, the random state and
// the preferences. The car taken here is provisional: runStarted() replaces it with the model
// shown when the mission starts.
void captureStart(rw::Engine& engine, Replay& r) {
    r.version = RW_VERSION;
    r.seed = engine.options().seed;
    r.scene = engine.sceneName();
    r.android = engine.platform().isAndroid();
    r.online = engine.platform().internetReachable();
    r.clock = engine.clock().state();
    r.random = engine.random().state();
    r.prefs.clear();
    for (const std::string& k : progressKeys()) r.prefs.emplace_back(k, engine.prefs().getInt(k));
    r.level = engine.prefs().getInt(progress::kLevelNumber);
    r.car = engine.prefs().getInt(progress::kMNum);
    r.volume = engine.listenerVolume();
    r.sky = engine.skyMaterial();
}

void restoreStart(rw::Engine& engine, const Replay& r) {
    // A replay of a run from before the modes was driven in the levels.
    progress::setGameMode(engine.prefs(), progress::GameMode::Levels);
    // Comes after the Levels default, so that a game mode stored in the replay overrides it; in
    // the other order the stored mode would be lost.
    for (const auto& [k, v] : r.prefs) engine.prefs().setInt(k, v);
    engine.random().setState(r.random);
    engine.clock().restore(r.clock);
    engine.setListenerVolume(r.volume);
    engine.setSkyMaterial(r.sky);
}

std::string formatRunTime(double seconds) {
    // Written as a negated test so that NaN, which fails every comparison, becomes 0 along with
    // the negative values.
    if (!(seconds >= 0)) seconds = 0;
    // Rounds to whole hundredths before splitting, so that the carry reaches the minutes: 59.996 s
    // becomes 6000 hundredths and prints as "1:00.00", not as 60 seconds.
    long long cs = (long long)(seconds * 100 + 0.5);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%02lld", cs / 6000, (cs / 100) % 60, cs % 100);
    return buf;
}

RunRecorder::RunRecorder(rw::Engine& engine, RunWatch& watch, std::string dataDir)
    : engine_(engine), watch_(watch), dataDir_(std::move(dataDir)) {
    // Half-written files of a copy that was killed while saving. Only the
    // copy that saves may clear them: a read-only one writes nothing.
    if (writes()) rw::removeStaleTemporaries(replayDir(dataDir_));
}

// When this is false nothing is written, and keepBest() holds the best runs in memory instead.
bool RunRecorder::writes() const { return !dataDir_.empty() && engine_.prefs().savesToDisk(); }

// Defaulted here because the header only declares Ghost, and destroying a unique_ptr needs the
// complete type.
RunRecorder::~RunRecorder() = default;

std::string RunRecorder::replayDir(const std::string& dataDir) { return (fs::path(dataDir) / "replays").string(); }

// Level 3 gives "best-level-03.rwreplay". The name must not begin with "run-", or pruneOldRuns()
// would count the file among the old runs and could delete it.
std::string RunRecorder::bestFile(const std::string& dataDir, int level) {
    return (fs::path(replayDir(dataDir)) / ("best-level-" + twoDigits(level) + ".rwreplay")).string();
}

std::optional<Replay> RunRecorder::best(int level) const {
    const bool track = level == progress::kPlayerTrackLevel && !trackBest_.empty();
    // Has to stand before memoryBest_ is indexed. A player's track level with no best file set
    // ends here too.
    if (!track && (level < 0 || level >= progress::kLevelCount)) return std::nullopt;
    // A best run of this session that was not saved (read-only copy).
    if (track) {
        // A run held in memory wins over the file. Without a data directory there is no file to
        // try, so an empty slot is the final answer.
        if (memoryTrackBest_ || dataDir_.empty()) return memoryTrackBest_;
    } else if (memoryBest_[level] || dataDir_.empty()) {
        return memoryBest_[level];
    }
    const std::string path = track ? trackBest_ : bestFile(dataDir_, level);
    std::error_code ec;
    // A missing file is the ordinary case of a level without a best run and is not logged.
    // symlink_status() does not follow links, so a dangling link goes on to readReplay() and is
    // reported there.
    if (!fs::exists(fs::symlink_status(path, ec))) return std::nullopt;
    Replay r;
    bool damaged = false;
    std::string err = readReplay(path, r, &damaged);
    if (err.empty()) return r;
    if (!damaged) {
        // Another version's best run: the next finish replaces it. Told once.
        if (toldUnusable_.insert(level).second) engine_.log().write("best run not used: " + err);
        return std::nullopt;
    }
    // Damaged: moved aside (once; it is not read again) like a damaged store.
    std::string aside = path + ".damaged-" + uniqueStamp(stamps_);
    // A copy that does not write leaves the file where it is and so comes here again at each call;
    // toldUnusable_ limits the log to one line per level.
    if (!writes()) {
        if (toldUnusable_.insert(level).second) engine_.log().write("best run not used: " + err);
        return std::nullopt;
    }
    // After a successful rename, later calls find no file and return early, so this message needs
    // no guard. A failed rename would repeat, hence the check below.
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        engine_.log().write("best run damaged (" + err + "); moved it to " + aside);
    else if (toldUnusable_.insert(level).second)
        engine_.log().write("best run damaged (" + err + ") and could not be moved aside");
    return std::nullopt;
}

void RunRecorder::sceneStarting(const std::string& name) {
    // Done for every scene, whatever its name: a drive that is left before its end is dropped
    // without being saved.
    ghost_.reset();
    taking_ = false;
    inRun_ = false;
    menuPending_ = name == "GUI";
    if (name != "GamePlay") return;
    take_ = Replay{};
    // Comes before the track is handed over, since take_.level is read from the preferences here.
    captureStart(engine_, take_);
    // The track is for this drive only.
    if (take_.level == progress::kPlayerTrackLevel) take_.track = std::move(playerTrack_);
    // Cleared for a level drive too, so that the text cannot reach a later one. After the move
    // above it also brings the string back to a known state.
    playerTrack_.clear();
    // The names travel with the replay so that RunPlayer::begin() can match the values by name
    // instead of by position.
    take_.inputNames.assign(rw::VehicleController::kInputNames.begin(), rw::VehicleController::kInputNames.end());
    actionsNow_.clear();
    watch_.reset();
    taking_ = true;
    frame_ = 0;
    point_ = 0;
    runSteps_ = 0;
}

void RunRecorder::frameStarting(double realDt) {
    // Set even when nothing is being recorded. Together with frameEnded() it marks the span in
    // which buttonPressing() takes a press for the game's own.
    inFrame_ = true;
    if (!taking_) return;
    // Stores a length only when it changes: frames of 0.01, 0.01 and 0.02 s leave the entries {0,
    // 0.01} and {2, 0.02}, and each holds until the next.
    if (take_.frameTimes.empty() || take_.frameTimes.back().seconds != realDt)
        take_.frameTimes.push_back({frame_, realDt});
    recordActions();
}

// Stores the button's scene path, by which the player finds it again, and accepts every press.
bool RunRecorder::buttonPressing(rw::Button& button) {
    // Only a tap between frames is the player's; one made by the game
    // during a frame happens again by itself in a replay.
    if (taking_ && !inFrame_) take_.presses.push_back({frame_, button.object().path()});
    return true;
}

// What is noted here is more than information: a run with any entry is barred from becoming a best
// run in keepBest(). The list stops growing at kMaxDriven.
void RunRecorder::outsideChange(const std::string& what) {
    if (taking_ && take_.driven.size() < Replay::kMaxDriven) take_.driven.push_back(what);
}

void RunRecorder::vehicleInput(rw::VehicleController& car, rw::InputPoint) {
    if (!taking_) return;
    const rw::VehicleController::InputValues v = car.inputValues();
    // point_ advances even when the values are unchanged and the sample is dropped, because the
    // player counts every point. Equal values at points 0 to 4 and new ones at 5 leave samples
    // stamped 0 and 5.
    InputSample s{point_++, std::vector<float>(v.begin(), v.end())};
    if (take_.inputs.empty() || take_.inputs.back().values != s.values) take_.inputs.push_back(std::move(s));
}

void RunRecorder::recordActions() {
    for (const rw::ActionInput::State& now : engine_.input().states()) {
        auto was = std::find_if(actionsNow_.begin(), actionsNow_.end(),
                                [&](const rw::ActionInput::State& s) { return s.action == now.action; });
        // An action seen for the first time is compared with a default state, so one that still
        // equals it leaves no entry, while one already held at the scene's start does.
        if (was == actionsNow_.end()) was = actionsNow_.insert(actionsNow_.end(), rw::ActionInput::State{now.action});
        if (*was == now) continue;
        *was = now;
        take_.actions.push_back({frame_, now.action, now.held, now.axis, now.pressed});
    }
}

void RunRecorder::physicsStepped() {
    if (!taking_ || !inRun_) return;
    // Sampled before the count rises, so pose 0 belongs to the first step of the run.
    // RunPlayer::physicsStepped() computes its index on the same footing and has to change along
    // with this.
    if (runSteps_ % Replay::kPoseEvery == 0) take_.poses.push_back(poseOf(engine_));
    ++runSteps_;
}

void RunRecorder::frameEnded() {
    inFrame_ = false;
    // Handled before the taking_ check, because the menu scene is never recorded and would not get
    // past it.
    if (menuPending_) {
        menuPending_ = false;
        showBestTimes();
    }
    if (!taking_) return;
    // Counted before runStarted() stores it, so the start frame includes the frame in which the
    // mission began.
    ++frame_;
    RunStatus st = watch_.status(engine_);
    if (!inRun_ && st.started) runStarted();
    // Uses the same status as the start check, so a run that starts and ends within one frame is
    // still recorded. An end reported before any start is ignored.
    if (inRun_ && st.ended()) {
        take_.finished = st.finished;
        runEnded();
        return;
    }
    if (ghost_) ghost_->follow(runSteps_);
}

void RunRecorder::runStarted() {
    inRun_ = true;
    take_.runStartFrame = frame_;
    runSteps_ = 0;
    // The car can change between the scene's start and the mission's, so the model shown now
    // replaces the captured number.
    if (PlayGame* game = engine_.scene().latest<PlayGame>()) take_.car = game->modelShown();
    // A time trial races the best run whatever the ghost setting says, and
    // its time is the target.
    const bool trial = progress::gameMode(engine_.prefs()) == progress::GameMode::TimeTrial;
    if (!engine_.config().settings().showGhost && !trial) return;
    std::optional<Replay> b = best(take_.level);
    // Only a finished best run can give a target. This stands before the ghost's checks, so a
    // trial gets its target even when no ghost can be made.
    if (RunTracker* run = RunTracker::current(engine_); run && trial && b && b->finished)
        run->setTarget(b->runSeconds);
    PlayGame* game = engine_.scene().latest<PlayGame>();
    // The car number comes from a stored replay and indexes carModels, so it is checked against
    // the models this scene has; a number outside them means no ghost.
    if (!b || !game || b->poses.empty() || b->car < 0 || size_t(b->car) >= game->carModels.size()) return;
    if (rw::SceneObject* model = game->carModels[size_t(b->car)].get())
        ghost_ = std::make_unique<Ghost>(engine_, *model, std::move(b->poses));
}

void RunRecorder::runEnded() {
    taking_ = false;
    // RunPlayer::done() compares its own frame count with this, so playback covers exactly the
    // frames up to the end of the run.
    take_.frames = frame_;
    take_.runSeconds = watch_.seconds(engine_);
    take_.run = watch_.figures(engine_);
    // Cleared first, so that a failed save does not leave the previous run's path behind.
    lastFile_.clear();
    if (writes()) {
        const std::string path = (fs::path(replayDir(dataDir_)) /
                                  ("run-" + uniqueStamp(stamps_) + "-level-" + twoDigits(take_.level) + ".rwreplay"))
                                     .string();
        std::string err = save(path, take_);
        if (err.empty()) {
            lastFile_ = path;
            // Old runs are removed only once the new one is on disk.
            pruneOldRuns();
        } else {
            engine_.log().write("replay not saved: " + err);
        }
    }
    // Both calls read take_, so they have to come before it is moved into lastRun_.
    keepBest(take_);
    sayMode(take_);
    lastRun_ = std::move(take_);
    take_ = Replay{};
    ++runsEnded_;
}

void RunRecorder::keepBest(const Replay& run) {
    // Reset ahead of the early returns, so that a run which is not a best one does not inherit the
    // last answer.
    lastWasBest_ = false;
    const bool track = run.level == progress::kPlayerTrackLevel && !trackBest_.empty();
    // A run steered by driver operations cannot be replayed: never the best;
    // nor is a free drive's, which no fail ends.
    if (!run.finished || !run.driven.empty() || (!track && (run.level < 0 || run.level >= progress::kLevelCount)))
        return;
    if (progress::gameMode(engine_.prefs()) == progress::GameMode::FreeDrive) return;
    std::optional<Replay> old = best(run.level);
    // A tie keeps the older run: 83.45 s does not replace 83.45 s. When best() finds no usable
    // file, old is empty and the finish is kept.
    if (old && old->finished && old->runSeconds <= run.runSeconds) return;
    if (!writes()) {
        if (track) memoryTrackBest_ = run;
        else memoryBest_[run.level] = run;
    } else {
        std::string err = save(track ? trackBest_ : bestFile(dataDir_, run.level), run);
        // Returns before the flag and the panel text are set, so a best run that could not be
        // saved is not announced.
        if (!err.empty()) {
            engine_.log().write("best run not saved: " + err);
            return;
        }
    }
    lastWasBest_ = true;
    sayNewBest(run.runSeconds);
}

// Turns an exception from encoding or writing into error text, so the callers have one kind of
// failure to log and the game goes on.
std::string RunRecorder::save(const std::string& path, const Replay& run) {
    try {
        return rw::writeFileSafely(path, encode(run));
    } catch (const std::exception& e) {
        return path + ": " + e.what();
    }
}

void RunRecorder::pruneOldRuns() {
    std::error_code ec;
    std::vector<fs::path> runs;
    // With ec given, a folder that cannot be opened yields an empty range, and nothing is pruned.
    for (const auto& e : fs::directory_iterator(replayDir(dataDir_), ec)) {
        const std::string n = e.path().filename().string();
        if (n.rfind("run-", 0) == 0 && e.path().extension() == ".rwreplay") runs.push_back(e.path());
    }
    if (runs.size() <= size_t(kKeptRuns)) return;
    std::sort(runs.begin(), runs.end());  // names start with the time
    // With 32 files and 30 kept, i takes 0 and 1, the two oldest. A file that cannot be removed is
    // passed over and counted again next time.
    for (size_t i = 0; i + size_t(kKeptRuns) < runs.size(); ++i) fs::remove(runs[i], ec);
}

void RunRecorder::sayNewBest(double seconds) {
    // Only the first Parking object that has a completion panel gets the text.
    for (rw::Component* c : engine_.scene().instancesOf(Parking::kClassName)) {
        rw::SceneObject* panel = static_cast<Parking*>(c)->completePanel.get();
        if (!panel) continue;
        if (rw::Text* t = addPanelText(engine_, *panel, "NewBest", {0.1f, 0.22f, 0}, {0.8f, 0.12f, 0}, 30,
                                  {1.0f, 0.85f, 0.2f}))
            t->text = rw::fill(rw::marked("New best {}"), {formatRunTime(seconds)});
        return;
    }
}

// What a finish says of its game mode (progress/game_mode.h) on the
// completion panel: a time trial, how the run went against its target; a
// free drive, that it earned nothing.
void RunRecorder::sayMode(const Replay& run) {
    if (!run.finished) return;
    std::string said;
    const progress::GameMode mode = progress::gameMode(engine_.prefs());
    if (mode == progress::GameMode::FreeDrive) {
        said = rw::marked("Free drive: no coins, no unlock");
    } else if (mode == progress::GameMode::TimeTrial) {
        RunTracker* tracker = RunTracker::current(engine_);
        // A negative target means that none was set, so there is nothing to compare with.
        if (!tracker || tracker->target() < 0) return;
        const double by = run.runSeconds - tracker->target();
        char amount[32];
        // The sign is dropped because the wording carries it: 80.00 s against a target of 83.45 s
        // reads "3.45 s ahead of the target". An exact match reads as 0.00 s behind.
        std::snprintf(amount, sizeof amount, "%.2f", by < 0 ? -by : by);
        said = rw::fill(by < 0 ? rw::marked("{} s ahead of the target") : rw::marked("{} s behind the target"),
                        {amount});
    } else {
        return;
    }
    for (rw::Component* c : engine_.scene().instancesOf(Parking::kClassName)) {
        rw::SceneObject* panel = static_cast<Parking*>(c)->completePanel.get();
        if (!panel) continue;
        if (rw::Text* t = addPanelText(engine_, *panel, "ModeResult", {0.1f, 0.57f, 0}, {0.8f, 0.12f, 0}, 26,
                                       {0.75f, 0.9f, 1.0f}))
            t->text = said;
        return;
    }
}

void RunRecorder::showBestTimes() {
    std::vector<rw::SceneObject*> tiles(progress::kLevelCount, nullptr);
    engine_.scene().forEachInOrder([&](rw::SceneObject& o) {
        const std::string& n = o.name();
        if (n.rfind("Level", 0) != 0 || !o.component<rw::Button>()) return;
        const std::string digits = n.substr(5);
        // The limit of two digits also keeps std::stoi() in range. "Level7" gives index 7, while a
        // name with letters after "Level" is passed over.
        if (digits.empty() || digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), [](char ch) { return std::isdigit((unsigned char)ch) != 0; })) return;
        int i = std::stoi(digits);
        // The first object in scene order wins when two carry the same number.
        if (i < progress::kLevelCount && !tiles[size_t(i)]) tiles[size_t(i)] = &o;
    });
    // The missions list: a row per level (Mission<N>), its best time beside its goal.
    std::vector<rw::SceneObject*> rows(progress::kLevelCount, nullptr);
    engine_.scene().forEachInOrder([&](rw::SceneObject& o) {
        const std::string& n = o.name();
        // "Mission" has 7 letters, so a length of 8 or 9 leaves one or two characters for the
        // number.
        if (n.rfind("Mission", 0) != 0 || n.size() < 8 || n.size() > 9) return;
        const std::string digits = n.substr(7);
        if (!std::all_of(digits.begin(), digits.end(), [](char ch) { return std::isdigit((unsigned char)ch) != 0; })) return;
        int i = std::stoi(digits);
        if (i < progress::kLevelCount && !rows[size_t(i)]) rows[size_t(i)] = &o;
    });
    // Each row found gets a text, even for a level without a finish.
    for (int i = 0; i < progress::kLevelCount; ++i) {
        if (!rows[size_t(i)]) continue;
        std::optional<Replay> b = best(i);
        if (rw::Text* t = addPanelText(engine_, *rows[size_t(i)], "BestTime", {0.77f, 0, 0}, {0.22f, 1, 0}, 16,
                                  {1.0f, 0.9f, 0.4f}))
            t->text = b && b->finished ? "Best " + formatRunTime(b->runSeconds) : "Not finished yet";
    }
    // The tiles, unlike the rows, stay bare until the level has a finished best run.
    for (int i = 0; i < progress::kLevelCount; ++i) {
        if (!tiles[size_t(i)]) continue;
        std::optional<Replay> b = best(i);
        if (!b || !b->finished) continue;
        if (rw::Text* t = addPanelText(engine_, *tiles[size_t(i)], "BestTime", {0, 0.6f, 0}, {1, 0.35f, 0}, 20,
                                  {1.0f, 0.9f, 0.4f}))
            t->text = rw::fill(rw::marked("Best {}"), {formatRunTime(b->runSeconds)});
    }
}

}  // namespace replays
