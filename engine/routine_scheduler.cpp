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

namespace {
// Heap order: the first due on top, of equals the first to begin waiting.
bool later(const auto& a, const auto& b) { return a.resumeAt > b.resumeAt || (a.resumeAt == b.resumeAt && a.seq > b.seq); }
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& heap : waiting_)
        for (Entry& e : heap) e.handle.destroy();
}

double RoutineScheduler::now(bool unscaled) const {
    return unscaled ? clock_.realTime() : clock_.time();
}

void RoutineScheduler::wait(Routine::Handle h, AnyCompRef owner) {
    const bool unscaled = h.promise().unscaled;
    auto& heap = waiting_[unscaled];
    heap.push_back({h, owner, now(unscaled) + h.promise().waitSeconds, nextSeq_++});
    std::push_heap(heap.begin(), heap.end(), later<Entry, Entry>);
}

void RoutineScheduler::adopt(Component& owner, Routine r) {
    if (r.done()) return;  // finished without waiting; Routine frees it
    wait(r.release(), owner.ref());
}

void RoutineScheduler::resumeDue() {
    // A nanosecond of slack: a wait that ends exactly on a frame boundary
    // must not slip a frame through rounding of the summed frame times.
    due_.clear();
    for (bool unscaled : {false, true}) {
        auto& heap = waiting_[unscaled];
        const double t = now(unscaled) + 1e-9;
        while (!heap.empty() && heap.front().resumeAt <= t) {
            std::pop_heap(heap.begin(), heap.end(), later<Entry, Entry>);
            due_.push_back(heap.back());
            heap.pop_back();
        }
    }
    if (due_.empty()) return;
    // In the order they began waiting; routines that wait again, or start
    // during this pass, wait for the next one.
    std::sort(due_.begin(), due_.end(), [](const Entry& a, const Entry& b) { return a.seq < b.seq; });
    for (Entry& e : due_) {
        if (!e.owner.get()) {
            e.handle.destroy();
            continue;
        }
        e.handle.resume();
        if (e.handle.done()) e.handle.destroy();
        else wait(e.handle, e.owner);
    }
    due_.clear();
}

void RoutineScheduler::dropOrphans() {
    for (auto& heap : waiting_) {
        const size_t before = heap.size();
        std::erase_if(heap, [](Entry& e) {
            if (e.owner.get()) return false;
            e.handle.destroy();
            return true;
        });
        if (heap.size() != before) std::make_heap(heap.begin(), heap.end(), later<Entry, Entry>);
    }
}

}  // namespace rw
