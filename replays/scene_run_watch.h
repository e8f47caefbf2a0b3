#pragma once
// The run as the driving scene shows it: started once the mission dialog
// has closed after the scene's start, finished when the finish zone has
// frozen the car, failed when a fail text is up. Its figures: level, car,
// outcome, seconds since the start and where the car is.

#include <cstdint>

#include "replays/run_watch.h"

namespace replays {

class SceneRunWatch : public RunWatch {
public:
    void reset() override;
    RunStatus status(rw::Engine& engine) override;
    std::string figures(rw::Engine& engine) override;

private:
    bool dialogSeen_ = false;
    bool started_ = false;
    double startTime_ = 0;
    double endTime_ = -1;
    RunStatus last_;
};

}  // namespace replays
