#pragma once
// The figures `make bench` ends with: each measure beside its anchor (what
// it is compared with) and their ratio, and whether it meets its goal.
// Benchmarks record their times as they run; summaries, run after all of
// them, turn times into figures. A failed figure or check makes the run
// exit non-zero.

#include <functional>
#include <map>
#include <string>

namespace bench {

// CPU nanoseconds per iteration and the counters of each finished
// benchmark, by its full name.
struct Results {
    std::map<std::string, double> ns;
    std::map<std::string, std::map<std::string, double>> counters;
    bool has(const std::string& name) const { return ns.count(name) != 0; }
};

// One row of the final table. `lowerIsBetter` says which way the goal
// points: ratio = ours / anchor, and the figure passes when the ratio is
// at most (or at least) `goal`.
struct Figure {
    std::string measure;
    double ours = 0, anchor = 0;
    std::string unit;
    double goal = 1;
    bool lowerIsBetter = true;
    std::string anchorName;  // what the anchor is
};

// Registers a summary that adds figures once every benchmark has run.
bool addSummary(std::function<void(const Results&)> summary);
void addFigure(const Figure& f);
// A check that failed (the benchmark compares different work, say):
// printed loudly, and the run exits non-zero.
void fail(const std::string& why);

}  // namespace bench
