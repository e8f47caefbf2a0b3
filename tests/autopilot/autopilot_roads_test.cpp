// The autopilot on a harder road (tests/fixtures/autopilot_roads.json,
// written by make_autopilot_roads.py): a flat bend, a banked bend, a kicker
// over a 20 m gap that wants about 90 km/h or more, a narrow bridge (4.5 m,
// no rails) set off sideways, a hairpin, then the finish. Nothing has rails
// and a fail zone lies under it all: the drive must be clean.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "autopilot/autopilot.h"
#include "autopilot/racing_line.h"
#include "autopilot/run_tracker.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "tests/support/game_harness.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::string roadsText() {
    std::ifstream in(std::string(RW_TEST_FIXTURES) + "/autopilot_roads.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(AutopilotRoads, BendsABankedTurnASetSpeedJumpANarrowBridgeAndAHairpinCleanToTheFinish) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(roadsText(), "autopilot_roads.json"), "");
    h.step(1, kFrame);
    RunTracker& run = *RunTracker::current(h.engine());
    Autopilot& pilot = *Autopilot::current(h.engine());
    RacingLine* line = pilot.line();
    ASSERT_NE(line, nullptr);
    float worstOffset = 0;
    float slowestBanked = 1e9f;  // km/h, in the middle of the banked bend
    for (int i = 0; i < 90 * 60 && !run.finished() && !run.failing(); ++i) {
        h.step(1, kFrame);
        // Sideways from the racing line: on the bridge more than 1.35 m drops a wheel off.
        rw::Vec3 p = h.path("/Car")->transform().position();
        rw::Vec3 q = line->positionAt(line->locate(p).along);
        worstOffset = std::max(worstOffset, std::hypot(p.x - q.x, p.z - q.z));
        const float along = line->locate(p).along;
        if (along > 220 && along < 250) slowestBanked = std::min(slowestBanked, run.car()->speed());
    }
    EXPECT_TRUE(run.finished());
    EXPECT_EQ(run.fails(), 0);
    EXPECT_GT(pilot.progress(), 0.93f);  // the line runs on past the finish
    ASSERT_EQ(run.jumps().size(), 1u);  // the gap, and no other stretch in the air
    EXPECT_GT(run.jumps()[0].distance, 20.0f);
    EXPECT_LT(run.time(), 60);
    // The bank holds the car in its bend at the line's 66 km/h, more than
    // the grip alone would allow on the flat (56 km/h at that radius).
    EXPECT_GT(slowestBanked, 64);
    // The hairpin's inside is cut most, by well under the road's half width.
    EXPECT_LT(worstOffset, 2.0f);
}

}  // namespace
