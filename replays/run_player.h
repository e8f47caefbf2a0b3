#pragma once
// Plays a recorded run back: puts back the state its driving scene started
// from, loads that scene, and then, frame by frame, makes the recorded taps,
// holds the game's actions as the player's devices held them, and hands
// the active car its recorded input at each input point, while
// the game runs as it always does. The car's pose along the run is
// compared with the recorded one, so a replay that does not reproduce its
// run says where it parted.
//
// While it plays, the player's own taps, keys and pads are refused; once the recorded
// frames are over the game goes on by itself.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/session_tap.h"
#include "replays/replay_file.h"

namespace rw {
class Engine;
}

namespace replays {

class RunWatch;

class RunPlayer : public rw::SessionTap {
public:
    RunPlayer(rw::Engine& engine, RunWatch& watch, Replay replay);

    // Restores the start state and loads the replay's scene; "" or why not.
    std::string begin();
    // Run once the scene is loaded, before its first frame: what the game
    // laid into it when the run was recorded (a player's track); "" or why
    // the replay cannot be played.
    void setSceneSetup(std::function<std::string(rw::Engine&, const Replay&)> setup) { setup_ = std::move(setup); }
    // Says on screen that this is a replay (in the window; headless has
    // no need of it).
    void showLabel(bool on) { label_ = on; }
    // The frames of the recording are all played.
    bool done() const { return frame_ >= replay_.frames; }
    // Real seconds of the next frame, as recorded.
    double nextFrameSeconds() const { return replay_.frameSeconds(frame_); }
    // "" while the car has kept to the recorded poses, else where it left them.
    const std::string& divergence() const { return divergence_; }
    const Replay& replay() const { return replay_; }
    uint64_t runSteps() const { return runSteps_; }
    // The name of the player's track the run drove ("" for a level's run).
    std::string trackName() const;

    // Plays the whole replay headless; returns the run's figures at its
    // end, and in `problem` why they cannot be trusted ("" when the run was
    // reproduced: same poses and the same figures).
    static std::string playHeadless(rw::Engine& engine, RunWatch& watch, Replay replay, std::string& problem,
                                    std::function<std::string(rw::Engine&, const Replay&)> setup = {});

    void frameStarting(double realDt) override;
    void physicsStepped() override;
    void frameEnded() override;
    void vehicleInput(rw::VehicleController& car, rw::InputPoint point) override;
    bool buttonPressing(rw::Button& button) override;

private:
    // Before a frame: the game's actions as the recording held them.
    void playActions();

    rw::Engine& engine_;
    RunWatch& watch_;
    Replay replay_;
    uint64_t frame_ = 0;
    uint64_t point_ = 0;
    size_t nextInput_ = 0;
    size_t nextPress_ = 0;
    size_t nextAction_ = 0;
    std::vector<ActionChange> actionsNow_;  // each action's last change played
    std::vector<size_t> inputSlots_;        // per input name: the car's input
    bool inRun_ = false;
    uint64_t runSteps_ = 0;
    bool ownPress_ = false;
    bool label_ = false;
    std::string divergence_;
    std::function<std::string(rw::Engine&, const Replay&)> setup_;
};

}  // namespace replays
