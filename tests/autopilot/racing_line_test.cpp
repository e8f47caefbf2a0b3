// The racing line finds where the car is: near the last fix first (a line
// that doubles back passes close to itself), and over all of it once the
// car is far from the line there; beyond its ends it runs straight on.

#include <gtest/gtest.h>

#include <string>

#include "autopilot/racing_line.h"
#include "engine/scene_object.h"
#include "tests/support/game_harness.h"

namespace {

// Out along x for 200 m, 8 m across, and back 8 m beside the way out.
std::string hairpin() {
    std::string points;
    auto point = [&](int n, float x, float z) {
        if (!points.empty()) points += ",";
        points += R"({"name": "P)" + std::to_string(n) + R"(", "position": [)" + std::to_string(x) + ", 0, " +
                  std::to_string(z) + R"(], "components": [{"class": "RacingPoint", "speed": 100}]})";
    };
    int n = 0;
    for (int x = 0; x <= 200; x += 10) point(n++, float(x), 0);
    for (int x = 200; x >= 0; x -= 10) point(n++, float(x), 8);
    return R"({"objects": [{"name": "Line", "components": [{"class": "RacingLine"}], "children": [)" + points +
           "]}]}";
}

TEST(RacingLine, FindsTheCarNearItsLastFixFirstAndRunsOnPastItsEnds) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(hairpin(), "hairpin.json"), "");
    RacingLine* line = h.at<RacingLine>("/Line");
    ASSERT_NE(line, nullptr);
    ASSERT_FLOAT_EQ(line->length(), 408);
    auto fixAt = [&](float along) { return line->locate(line->positionAt(along)); };
    struct Case {
        const char* what;
        rw::Vec3 car;
        float hintAlong;  // < 0: no hint
        float along;      // where it is found
    };
    const Case cases[] = {
        {"no hint: the nearest of all, on the way back", {100, 0, 5}, -1, 308},
        {"50 m ahead of the hint, on the way out", {100, 0, 5}, 50, 100},
        {"25 m behind the hint", {75, 0, 5}, 100, 75},
        {"far from the line at the hint: all of it", {50, 0, 30}, 50, 358},
    };
    for (const Case& c : cases) {
        RacingLine::Fix hint = c.hintAlong >= 0 ? fixAt(c.hintAlong) : RacingLine::Fix{};
        RacingLine::Fix f = line->locate(c.car, c.hintAlong >= 0 ? &hint : nullptr);
        EXPECT_NEAR(f.along, c.along, 1e-3) << c.what;
    }
    const std::pair<float, rw::Vec3> positions[] = {
        {-5, {-5, 0, 0}}, {55, {55, 0, 0}}, {204, {200, 0, 4}}, {408, {0, 0, 8}}, {418, {-10, 0, 8}},
    };
    for (const auto& [along, want] : positions) {
        rw::Vec3 p = line->positionAt(along);
        EXPECT_NEAR(p.x, want.x, 1e-3) << along;
        EXPECT_NEAR(p.z, want.z, 1e-3) << along;
    }
}

}  // namespace
