#pragma once
// What the replay machinery asks of the game about the run in progress in
// the driving scene: has the mission started, has it ended (the finish
// reached or a fail), how long has it lasted, and its figures.

#include <string>

namespace rw {
class Engine;
}

namespace replays {

struct RunStatus {
    bool started = false;
    bool finished = false;
    bool failed = false;
    bool ended() const { return started && (finished || failed); }
};

class RunWatch {
public:
    virtual ~RunWatch() = default;
    // A driving scene is starting: forget the last one.
    virtual void reset() {}
    // Asked at the end of every frame of the driving scene.
    virtual RunStatus status(rw::Engine& engine) = 0;
    // Game seconds since the mission started, stopped at its end.
    virtual double seconds(rw::Engine& engine) = 0;
    // The run's figures as one JSON object.
    virtual std::string figures(rw::Engine& engine) = 0;
};

}  // namespace replays
