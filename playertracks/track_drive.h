#pragma once
// Driving a player's track: laying it into the driving scene at run time,
// and proving it. The driving scene holds the fifteen levels; a player's
// track is laid out by the kit and staged into the scene as one more level
// root before its first frame, with the finish moved to where the player
// put it and no level switched on (the stored level number reads -1 while
// it runs). The proof: the autopilot drives the track with the chosen car
// from a fixed start (the same seed and clock every time, so driving it
// again gives the very same figures), and the player's progress, coins and
// the scene that was running are put back afterwards.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "trackkit/track_kit.h"

namespace rw {
class Engine;
}
namespace replays {
class RunRecorder;
struct Replay;
}

namespace playertracks {


struct RunFigures {
    bool finished = false;
    double time = 0, distance = 0, airtime = 0;
    int jumps = 0, resets = 0, fails = 0;
    bool clean() const { return finished && fails == 0 && resets == 0; }
};

// The kit's options for the driving scene: its fail references, the
// engine's gravity.
trackkit::LayoutOptions sceneOptions(rw::Engine& engine);

// Loads the driving scene with `track` laid into it, the car `car` chosen;
// the mission is not started. "" or why not. The recorder, when given,
// keeps the track in the run's replay.
std::string openTrackDrive(rw::Engine& engine, const trackkit::Track& track, int car,
                           replays::RunRecorder* recorder = nullptr);
// For playing a replay back (replays::RunPlayer's scene setup): lays the
// track the replay carries into the driving scene just loaded, read as
// outside data and held to the kit's checks; "" (also for a level's run) or
// why not.
std::string layReplayTrack(rw::Engine& engine, const replays::Replay& replay);
// The same for looking at a track being edited: laid as far as it goes,
// the pieces with findings drawn in the warning colour; the layout comes
// back for the editor's views.
std::string openTrackView(rw::Engine& engine, const trackkit::Track& track, int car, trackkit::Layout& lay,
                          replays::RunRecorder* recorder = nullptr);

// The mission started by a player's taps (garage's choose, mission start).
std::string startMission(rw::Engine& engine);

// Drives `track` with the autopilot from the fixed start until the finish,
// a fail or `maxSeconds` of game time. `replay` gets the recorded run when
// a recorder is given. "" or why it could not be driven.
std::string proveTrack(rw::Engine& engine, const trackkit::Track& track, int car, RunFigures& out,
                       replays::RunRecorder* recorder = nullptr, std::string* replay = nullptr,
                       double maxSeconds = 600);

// Plays a recorded run of a player's track back headless, the track laid
// from the replay; "" when it reproduced the run (the same poses and
// figures), else where it parted. The player's progress and the running
// scene are put back afterwards.
std::string replayTrackRun(rw::Engine& engine, const replays::Replay& replay);

// Watching a recorded run of a player's track in the window, frame by
// frame as the game runs: the player's taps are refused until it is over.
// Everything the replay's start changes (the stored values, the clock, the
// random numbers, the sky, the volume, the session tap) goes back, and the
// scene that was running is loaded again, when this ends.
class TrackReplayWatch {
public:
    explicit TrackReplayWatch(rw::Engine& engine);
    ~TrackReplayWatch();
    TrackReplayWatch(const TrackReplayWatch&) = delete;
    TrackReplayWatch& operator=(const TrackReplayWatch&) = delete;
    // "" or why it cannot be played.
    std::string begin(const replays::Replay& replay);
    bool done() const;
    // "" while it keeps to the recorded run.
    std::string divergence() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace playertracks
