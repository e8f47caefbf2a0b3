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
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Routine::Handle handle;
        AnyCompRef owner;
        double resumeAt;
        bool unscaled;
    };
    double now(bool unscaled) const;
    const GameClock& clock_;
    std::vector<Entry> entries_;
    // No entry resumes before these (game and real time): a frame with
    // nothing due looks at no entry.
    double due_[2] = {kNever, kNever};
    static constexpr double kNever = 1e300;
};

}  // namespace rw
