#pragma once
// Resumes delayed routines between frames. Each routine belongs to the
// component that started it; when that component's object is gone the
// routine is dropped without resuming. Several routines of one component
// may wait side by side.

#include <cstddef>
#include <vector>

#include "engine/handle.h"
#include "engine/routine.h"

namespace rw {

class Component;
class GameClock;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const GameClock& clock) : clock_(clock) {}
    ~RoutineScheduler();

    // Takes a routine that has already run to its first wait.
    void adopt(Component& owner, Routine r);
    // Resumes every routine whose wait is over, in the order they began
    // waiting. Routines started during this pass wait for the next one.
    void resumeDue();
    // Drops routines whose owner is gone.
    void dropOrphans();
    size_t size() const { return waiting_[0].size() + waiting_[1].size(); }

private:
    struct Entry {
        Routine::Handle handle;
        AnyCompRef owner;
        double resumeAt;
        uint64_t seq;  // when it began waiting
    };
    double now(bool unscaled) const;
    void wait(Routine::Handle h, AnyCompRef owner);
    const GameClock& clock_;
    // Waiting routines by the clock they wait on (game time, real time),
    // each a heap with the first due on top: a pass looks only at what is
    // due, however many wait (a stunt view starts one a frame).
    std::vector<Entry> waiting_[2];
    std::vector<Entry> due_;  // the pass's routines, kept to reuse its room
    uint64_t nextSeq_ = 0;
};

}  // namespace rw
