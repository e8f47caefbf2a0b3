#pragma once
// Delayed routines: C++20 coroutines that wait in game time.
//
//   Routine Parking::Ddelay() {
//       co_await wait(5);          // five seconds of scaled game time
//       ...
//   }
//
// A routine runs at once up to its first wait, like a plain call. Only the
// scheduler resumes it afterwards, between frames; it belongs to the
// component that started it and ends when that component's object does.

#include <coroutine>
#include <utility>

namespace rw {

class Routine {
public:
    struct promise_type {
        double waitSeconds = 0;
        bool unscaled = false;  // wait in real time instead of game time

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool done() const { return !h_ || h_.done(); }
    Handle release() { return std::exchange(h_, {}); }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// co_await wait(s): resume after s seconds of scaled game time.
struct WaitSeconds {
    double seconds;
    bool unscaled = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().waitSeconds = seconds;
        h.promise().unscaled = unscaled;
    }
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(double seconds) { return {seconds, false}; }
inline WaitSeconds waitRealTime(double seconds) { return {seconds, true}; }

}  // namespace rw
