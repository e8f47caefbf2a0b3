/*
 * Keeps three parallel lists of per-frame seconds and derives rates and milliseconds from them on
 * request. Each figure is worked out afresh from the full list, so frames can be added between
 * queries, and an empty run gives zeros.
 */
#include "engine/render/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace rw {

namespace {

// Sorts its own copy, so the recorded frame order stays intact. A rank between two entries is
// interpolated: 10, 20, 30, 40 at p 50 has rank 1.5 and gives 25.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    double rank = std::clamp(p, 0.0, 100.0) / 100.0 * double(v.size() - 1);
    size_t lo = size_t(std::floor(rank)), hi = size_t(std::ceil(rank));
    return v[lo] + (v[hi] - v[lo]) * (rank - double(lo));
}

}  // namespace

void FrameStats::add(double wallSeconds, double cpuSeconds, double processCpuSeconds) {
    wall_.push_back(std::max(0.0, wallSeconds));
    cpu_.push_back(std::max(0.0, cpuSeconds));
    process_.push_back(std::max(0.0, processCpuSeconds));
}

double FrameStats::medianFps() const {
    double m = percentile(wall_, 50);
    // No frames, or a median of zero seconds, would divide by zero here; 0.02 s gives 50 fps.
    return m > 0 ? 1.0 / m : 0;
}

double FrameStats::meanFps() const {
    double total = std::accumulate(wall_.begin(), wall_.end(), 0.0);
    return total > 0 ? double(wall_.size()) / total : 0;
}

double FrameStats::medianCpuMs() const { return percentile(cpu_, 50) * 1000.0; }
double FrameStats::medianProcessCpuMs() const { return percentile(process_, 50) * 1000.0; }
double FrameStats::percentileWallMs(double p) const { return percentile(wall_, p) * 1000.0; }

std::string FrameStats::report() const {
    char line[256];
    std::snprintf(line, sizeof line,
                  "frames %zu: median %.1f fps (mean %.1f), main-thread CPU %.1f ms/frame median, "
                  "all threads %.1f ms/frame median, wall p95 %.1f ms",
                  frames(), medianFps(), meanFps(), medianCpuMs(), medianProcessCpuMs(), percentileWallMs(95));
    return line;
}

}  // namespace rw
