#pragma once
// The window's game frames. Real time between drawn frames is owed to the
// game, which is paid in frames of exactly kGameFrame seconds, as headless
// runs them by default. How fast or unevenly the window draws therefore
// never changes a run: a run played in the window replays headless bit for
// bit. A drawn frame may run zero, one or several game frames.

namespace rw {

constexpr double kGameFrame = 1.0 / 60.0;

class FramePacer {
public:
    // Game frames due after `realSeconds` more of real time (negative or
    // NaN counts as none). A stall is not made up for: at most
    // kMaxFramesAtOnce run, the rest of the debt is dropped.
    int take(double realSeconds);

    static constexpr int kMaxFramesAtOnce = 6;

private:
    double owed_ = 0;
};

}  // namespace rw
