// One main for every benchmark file of bench/: runs the benchmarks, then
// prints the table of figures (bench_report.h) and exits non-zero when a
// figure misses its goal or a check failed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_report.h"

namespace bench {

namespace {

// The vector is a function-local static because addSummary may run from another file's static
// initialiser, before main. Built on first call, it exists whatever order the files initialise in.
std::vector<std::function<void(const Results&)>>& summaries() {
    static std::vector<std::function<void(const Results&)>> s;
    return s;
}
std::vector<Figure>& figures() {
    static std::vector<Figure> f;
    return f;
}
std::vector<std::string>& failures() {
    static std::vector<std::string> f;
    return f;
}

// Passes everything to the console and keeps each run's time per iteration.
class Recorder : public benchmark::ConsoleReporter {
public:
    Results results;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // A failed or empty run leaves no entry in results, so a summary has to ask for a name
            // before it reads the figure.
            if (r.error_occurred || r.iterations == 0) continue;
            // The reported time is in the run's own unit; dividing by that unit's multiplier gives
            // seconds. A 2.5 ms run becomes 2.5 * 1e9 / 1e3 = 2,500,000 ns.
            double ns = r.GetAdjustedCPUTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                        benchmark::GetTimeUnitMultiplier(r.time_unit);
            // The name without the run's settings ("/min_time:2.000").
            std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            results.ns[name] = ns;
            for (auto& [k, c] : r.counters) results.counters[name][k] = c.value;
        }
    }
};

}  // namespace

// Returns true so that the initialiser of a namespace-scope bool can do the registering.
bool addSummary(std::function<void(const Results&)> s) {
    summaries().push_back(std::move(s));
    return true;
}
void addFigure(const Figure& f) { figures().push_back(f); }
void fail(const std::string& why) {
    std::fprintf(stderr, "\n*** BENCHMARK CHECK FAILED: %s\n\n", why.c_str());
    failures().push_back(why);
}

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::Recorder rec;
    benchmark::RunSpecifiedBenchmarks(&rec);
    benchmark::Shutdown();
    // Summaries come first: they add figures and may report failures, and both lists are read
    // below.
    for (auto& s : bench::summaries()) s(rec.results);
    bool ok = bench::failures().empty();
    if (!bench::figures().empty()) {
        std::printf("\n%-44s %12s %12s %8s %8s  %s\n", "measure", "ours", "anchor", "ratio", "goal", "anchor is");
        for (const bench::Figure& f : bench::figures()) {
            // A zero anchor gives ratio 0 instead of a division by zero. Otherwise ours 95 against
            // anchor 100 gives 0.95, which passes a lower-is-better goal of 1.00.
            double ratio = f.anchor != 0 ? f.ours / f.anchor : 0;
            bool pass = f.lowerIsBetter ? ratio <= f.goal : ratio >= f.goal;
            ok = ok && pass;
            std::printf("%-44s %9.2f %-2s %9.2f %-2s %8.3f %s%-6.2f  %s%s\n", f.measure.c_str(), f.ours,
                        f.unit.c_str(), f.anchor, f.unit.c_str(), ratio, f.lowerIsBetter ? "<=" : ">=", f.goal,
                        f.anchorName.c_str(), pass ? "" : "   MISSED");
        }
    }
    for (const std::string& f : bench::failures()) std::printf("FAILED CHECK: %s\n", f.c_str());
    return ok ? 0 : 1;
}
