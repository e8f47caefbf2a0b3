#include "engine/routine_scheduler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/clock.h"
#include "engine/component.h"

namespace rw {

void Routine::promise_type::unhandled_exception() noexcept {
    // Game routines do not throw; one that does is a programmer error.
    std::fprintf(stderr, "rampwright: a delayed routine threw an exception\n");
    std::abort();
}

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_) e.handle.destroy();
}

double RoutineScheduler::now(bool unscaled) const {
    return unscaled ? clock_.realTime() : clock_.time();
}

void RoutineScheduler::adopt(Component& owner, Routine r) {
    if (r.done()) return;  // finished without waiting; Routine frees it
    Routine::Handle h = r.release();
    bool unscaled = h.promise().unscaled;
    entries_.push_back({h, owner.ref(), now(unscaled) + h.promise().waitSeconds, unscaled});
    due_[unscaled] = std::min(due_[unscaled], entries_.back().resumeAt);
}

void RoutineScheduler::resumeDue() {
    // Routines adopted while this pass runs are appended past `count` and
    // wait for the next pass.
    // A nanosecond of slack: a wait that ends exactly on a frame boundary
    // must not slip a frame through rounding of the summed frame times.
    // Routines of owners that are gone wait for dropOrphans, later in the
    // same frame, when nothing is due.
    if (now(false) + 1e-9 < due_[0] && now(true) + 1e-9 < due_[1]) return;
    size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry e = entries_[i];
        if (!e.handle) continue;
        if (!e.owner.get()) {
            e.handle.destroy();
            entries_[i].handle = {};
            continue;
        }
        if (now(e.unscaled) + 1e-9 < e.resumeAt) continue;
        entries_[i].handle = {};
        e.handle.resume();
        if (e.handle.done()) {
            e.handle.destroy();
        } else {
            auto& p = e.handle.promise();
            entries_.push_back({e.handle, e.owner, now(p.unscaled) + p.waitSeconds, p.unscaled});
        }
    }
    // Compact, keeping the order in which routines began waiting.
    size_t w = 0;
    due_[0] = due_[1] = kNever;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].handle) continue;
        due_[entries_[i].unscaled] = std::min(due_[entries_[i].unscaled], entries_[i].resumeAt);
        entries_[w++] = entries_[i];
    }
    entries_.resize(w);
}

void RoutineScheduler::dropOrphans() {
    size_t w = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].owner.get()) {
            entries_[i].handle.destroy();
            continue;
        }
        entries_[w++] = entries_[i];
    }
    entries_.resize(w);
}

}  // namespace rw
