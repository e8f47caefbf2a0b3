// Every level driven by the autopilot in the cars of the garage, through
// the real binary: each car finishes with no fail and no reset, and the
// dearest car, 9, needs at most 0.9x the time of the free car, 0. `make
// test` drives cars 0, 5 and 9 on every level (the sanitizer build only
// level 0, in cars 0 and 9); RW_CAR_TABLE=all drives all ten on every level
// (`make car-table`).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "progress/progress_keys.h"
#include "tests/support/driver_process.h"

namespace {

using nlohmann::json;

#ifdef RW_SANITIZED_BUILD
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

bool wholeTable() {
    const char* v = std::getenv("RW_CAR_TABLE");
    return v && std::string(v) == "all";
}

std::vector<int> carsToDrive() {
    if (wholeTable()) {
        std::vector<int> all;
        for (int k = 0; k < progress::kCarCount; ++k) all.push_back(k);
        return all;
    }
    if (kSanitized) return {0, progress::kCarCount - 1};
    return {0, 5, progress::kCarCount - 1};
}

// The garage's car `car` (bought), confirmed on level `level`; the
// autopilot drives from the mission start to the finish tally.
json autopilotRun(int level, int car) {
    std::vector<std::string> cmds = {"prefs set level_number " + std::to_string(level),
                                     "prefs set MNum " + std::to_string(car)};
    if (car > 0) cmds.push_back("prefs set " + progress::carKey(car) + " 1");
    cmds.insert(cmds.end(), {"load GamePlay", "step 2", "autopilot on", "press /Canvas/CarSelectionPanel/SelectButton",
                             "press /Canvas/MissionDialog/StartButton", "until-log Successs 400", "run"});
    DriverRun r = runHeadless({}, cmds);
    EXPECT_EQ(r.answers.size(), cmds.size()) << r.stderrText;
    if (r.answers.size() != cmds.size()) return json::object();
    for (size_t i = 0; i + 2 < cmds.size(); ++i) EXPECT_TRUE(r.answers[i].value("ok", false)) << cmds[i] << " -> " << r.rawLines[i];
    return r.answers.back();
}

class CarTable : public testing::TestWithParam<int> {};

TEST_P(CarTable, EveryCarFinishesAndTheDearestIsClearlyFaster) {
    const int level = GetParam();
    if (kSanitized && !wholeTable() && level > 0) GTEST_SKIP() << "the sanitizer build drives level 0 only";
    std::vector<int> cars = carsToDrive();
    std::vector<double> times(size_t(progress::kCarCount), 0);
    std::string row = "level " + std::to_string(level) + ":";
    for (int car : cars) {
        SCOPED_TRACE("car " + std::to_string(car));
        const json run = autopilotRun(level, car);
        EXPECT_EQ(run.value("level", -1), level);
        EXPECT_EQ(run.value("finished", false), true) << run.dump();
        EXPECT_EQ(run.value("fails", -1), 0) << run.dump();
        EXPECT_EQ(run.value("resets", -1), 0) << run.dump();
        times[size_t(car)] = run.value("time", 0.0);
        char cell[48];
        std::snprintf(cell, sizeof cell, " car %d %.1f s", car, times[size_t(car)]);
        row += cell;
    }
    std::printf("%s\n", row.c_str());
    const double t0 = times[0], t9 = times[size_t(progress::kCarCount - 1)];
    EXPECT_GT(t0, 0);
    EXPECT_LE(t9, 0.9 * t0) << "car 9 " << t9 << " s, car 0 " << t0 << " s";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, CarTable, testing::Range(0, progress::kLevelCount),
                         [](const testing::TestParamInfo<int>& i) { return "Level" + std::to_string(i.param); });

}  // namespace
