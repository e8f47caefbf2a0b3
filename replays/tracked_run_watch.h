#pragma once
// The run as the driving scene's run tracker (autopilot/run_tracker.h)
// measures it: started at the mission start, finished in the finish zone,
// failed when the fail text comes up; its figures are the driver's `run`
// answer, the very same line.

#include "replays/run_watch.h"

namespace replays {

class TrackedRunWatch : public RunWatch {
public:
    RunStatus status(rw::Engine& engine) override;
    double seconds(rw::Engine& engine) override;
    std::string figures(rw::Engine& engine) override;
};

}  // namespace replays
