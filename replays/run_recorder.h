#pragma once
// Records every run of the driving scene, from the scene's start (the
// mission dialog and the garage are part of it: they decide the car and
// its place when the mission starts) to the finish or a fail, as a replay
// (replays/replay_file.h). At the run's end the replay is written to the
// data directory's replays/ folder, and when it is the level's fastest
// finish also kept as that level's best run. During a run the best run of
// the level is shown as a ghost (replays/ghost.h) unless the player's
// setting "show_ghost" is off. On the level pages each
// level's best time is shown, and the completion panel says so when the
// run beat it.
//
// The recorder is the engine's session tap in normal play; playing a replay
// back is the player's (replays/run_player.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/action_input.h"
#include "engine/session_tap.h"
#include "replays/replay_file.h"

namespace rw {
class Engine;
}

namespace replays {

class Ghost;
class RunWatch;

class RunRecorder : public rw::SessionTap {
public:
    // `dataDir` "" keeps runs in memory only (tests).
    RunRecorder(rw::Engine& engine, RunWatch& watch, std::string dataDir);
    ~RunRecorder() override;

    // The last run that ended, and whether it was a new best.
    const Replay* lastRun() const { return lastRun_ ? &*lastRun_ : nullptr; }
    bool lastRunWasBest() const { return lastWasBest_; }
    int runsEnded() const { return runsEnded_; }
    // The best run of a level, read from the data directory (or memory).
    std::optional<Replay> best(int level) const;
    const Ghost* ghost() const { return ghost_.get(); }
    // Physics steps since the mission started.
    uint64_t runSteps() const { return runSteps_; }
    // The file the last run went to ("" when kept in memory).
    const std::string& lastFile() const { return lastFile_; }

    // While a player's track is driven (its level number reads -1), its
    // best run is kept in `path` and shown as its ghost; "" when none is.
    void setTrackBest(std::string path) { trackBest_ = std::move(path); }
    const std::string& trackBest() const { return trackBest_; }
    // The player's track (its file's text) the next drive at level -1 lays
    // into the driving scene: kept in that run's replay, so the replay can
    // be played back on its own. For the next driving scene only.
    void setPlayerTrack(std::string text) { playerTrack_ = std::move(text); }

    static std::string replayDir(const std::string& dataDir);
    static std::string bestFile(const std::string& dataDir, int level);
    // How many recorded runs the folder keeps besides the best ones.
    static constexpr int kKeptRuns = 30;

    void sceneStarting(const std::string& name) override;
    void frameStarting(double realDt) override;
    void physicsStepped() override;
    void frameEnded() override;
    void vehicleInput(rw::VehicleController& car, rw::InputPoint point) override;
    bool buttonPressing(rw::Button& button) override;
    void outsideChange(const std::string& what) override;

private:
    // The actions whose state changed since the last frame.
    void recordActions();
    void runStarted();
    void runEnded();
    void keepBest(const Replay& run);
    void pruneOldRuns();
    // Runs go to disk only from the copy that saves the progress.
    bool writes() const;
    static std::string save(const std::string& path, const Replay& run);
    void showBestTimes();
    void sayNewBest(double seconds);
    void sayMode(const Replay& run);

    rw::Engine& engine_;
    RunWatch& watch_;
    std::string dataDir_;

    bool taking_ = false;  // a driving scene is being recorded
    bool inRun_ = false;   // the mission has started
    Replay take_;
    uint64_t frame_ = 0;      // frames since the scene's start
    uint64_t point_ = 0;      // input points since the scene's start
    uint64_t runSteps_ = 0;   // physics steps since the mission started
    bool inFrame_ = false;
    std::vector<rw::ActionInput::State> actionsNow_;  // as last recorded
    std::optional<Replay> lastRun_;
    bool lastWasBest_ = false;
    int runsEnded_ = 0;
    std::string lastFile_;
    std::optional<Replay> memoryBest_[16];
    mutable int stamps_ = 0;              // names made so far (uniqueStamp)
    mutable std::set<int> toldUnusable_;  // levels whose unusable best run was told
    std::string trackBest_;
    std::string playerTrack_;
    std::optional<Replay> memoryTrackBest_;
    std::unique_ptr<Ghost> ghost_;
    bool menuPending_ = false;  // the menu's best times are due on its first frame
    bool newBestPending_ = false;
};

// The state a replay starts from, taken when its scene is about to start,
// and put back before playing it.
void captureStart(rw::Engine& engine, Replay& r);
void restoreStart(rw::Engine& engine, const Replay& r);

// "1:23.45" for 83.45 seconds.
std::string formatRunTime(double seconds);

}  // namespace replays
