#pragma once
// The figures of a benchmark run of the window: each frame's wall time
// (start to start) and the main thread's CPU time, summed up as medians,
// so a few slow frames (start-up, a scene load) do not move the result.

#include <string>
#include <vector>

namespace rw {

class FrameStats {
public:
    // `processCpuSeconds`: the CPU of every thread of the process in the
    // frame (a software GL rasterises on threads of its own), so the
    // figure holds on a busy machine where the wall time does not.
    void add(double wallSeconds, double cpuSeconds, double processCpuSeconds = 0);
    size_t frames() const { return wall_.size(); }

    double medianFps() const;        // 1 / the median wall time
    double meanFps() const;          // frames / total wall time
    double medianCpuMs() const;
    double medianProcessCpuMs() const;
    double percentileWallMs(double p) const;  // p in [0, 100]
    // One line: "frames 600: median 72.4 fps (mean 70.1), main-thread CPU 9.8 ms/frame median,
    // all threads 31.0 ms/frame median, wall p95 16.0 ms".
    std::string report() const;

private:
    std::vector<double> wall_, cpu_, process_;
};

}  // namespace rw
