/*
 * Answers every question about the run from the engine's current RunTracker, which is looked up
 * afresh on each call, so this class keeps no state of its own. Without a tracker the status keeps
 * its defaults and the time is 0.
 */
#include "replays/tracked_run_watch.h"

#include "autopilot/components.h"
#include "autopilot/run_tracker.h"
#include "engine/driver/driver.h"
#include "engine/engine.h"
#include "engine/frame_pacer.h"

namespace replays {

RunStatus TrackedRunWatch::status(rw::Engine& engine) {
    RunStatus s;
    if (RunTracker* run = RunTracker::current(engine)) {
        s.started = run->started();
        s.finished = run->finished();
        // Finishing wins: a fail text that is up after the finish is not reported.
        s.failed = run->failing() && !s.finished;
    }
    return s;
}

double TrackedRunWatch::seconds(rw::Engine& engine) {
    RunTracker* run = RunTracker::current(engine);
    return run ? run->time() : 0;
}

std::string TrackedRunWatch::figures(rw::Engine& engine) {
    rw::Driver driver(engine, rw::kGameFrame, autopilotDriverCommands());
    return driver.handle("run");
}

}  // namespace replays
