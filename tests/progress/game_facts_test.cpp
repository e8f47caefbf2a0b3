// The game's fixed figures as the C++ has them (the header the build writes)
// are the data files' (assets/game_facts.json, assets/cars.json): the level
// and car counts, every level's end pose, the world's gravity in a game's
// engine and the airborne handling's extra gravity, the track kits' planning
// figures (and the nitro pickup's boost they plan with is the pickup's). An
// engine made without the game has no gravity of its own.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/class_info.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "engine/physics/physics_world.h"
#include "engine/setup/engine_parts.h"
#include "gameplay/level_layout.h"
#include "progress/game_facts.h"
#include "progress/progress_keys.h"
#include "tests/support/game_harness.h"
#include "vehicle/boost_pickup.h"

namespace {

using nlohmann::json;

json readAsset(const std::string& name) {
    std::ifstream in(std::string(RW_ASSETS_DIR) + "/" + name);
    json j;
    in >> j;
    return j;
}

rw::Vec3 vec(const json& p) { return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()}; }

}  // namespace

TEST(GameFacts, TheBuildsFiguresAreTheDataFiles) {
    const json facts = readAsset("game_facts.json");
    ASSERT_TRUE(facts.is_object());
    EXPECT_EQ(progress::kLevelCount, facts["levels"].get<int>());
    EXPECT_EQ(progress::kCarCount, int(readAsset("cars.json")["cars"].size()));

    const json& poses = facts["endPoses"];
    ASSERT_EQ(poses.size(), size_t(progress::kLevelCount - 1));
    EXPECT_FALSE(gameplay::levelEnd(0)) << "level 0 ends on the scene's marker";
    EXPECT_FALSE(gameplay::levelEnd(progress::kLevelCount));
    for (int n = 1; n < progress::kLevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const json& want = poses[size_t(n - 1)];
        const auto end = gameplay::levelEnd(n);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->position, vec(want["position"]));  // the same single-precision values
        EXPECT_EQ(end->yaw, want["yaw"].get<float>());
        const auto& boundary = facts::kEndPoses[size_t(n - 1)].boundary;
        ASSERT_EQ(boundary.has_value(), want.contains("boundary"));
        if (boundary) {
            EXPECT_EQ((rw::Vec3{boundary->x, boundary->y, boundary->z}), vec(want["boundary"]));
        }
    }

    const json& g = facts["gravity"];
    EXPECT_EQ(facts::kGravity, g["down"].get<double>());
    EXPECT_EQ(facts::kLongAirSeconds, g["longAirSeconds"].get<double>());
    EXPECT_EQ(facts::kExtraGravity, g["extra"].get<double>());
    GameHarness h;
    EXPECT_EQ(h.engine().physics().gravity(), (rw::Vec3{0, -g["down"].get<float>(), 0}));

    const json& plan = facts["plan"];
    ASSERT_EQ(facts::kRunUp.size(), plan["runUp"].size());
    for (size_t i = 0; i < facts::kRunUp.size(); ++i) {
        EXPECT_EQ(facts::kRunUp[i][0], plan["runUp"][i][0].get<double>()) << i;
        EXPECT_EQ(facts::kRunUp[i][1], plan["runUp"][i][1].get<double>()) << i;
    }
    EXPECT_EQ(facts::kTopSpeed, facts::kRunUp.back()[1]);
    EXPECT_EQ(facts::kNitroTopSpeed, plan["nitroTopSpeed"].get<double>());
    EXPECT_EQ(facts::kNitroAccel, plan["nitroAccel"].get<double>());
    EXPECT_EQ(facts::kBraking, plan["braking"].get<double>());
    EXPECT_EQ(facts::kLateral, plan["lateral"].get<double>());
    // A pickup adds kBoost x step m/s per second for one physics step: the
    // kits plan with what the game's pickup adds.
    EXPECT_EQ(BoostPickup::kBoost, facts["pickupForce"].get<float>());
    EXPECT_EQ(float(facts::kPhysicsStep), rw::GameClock::kPhysicsStep);
    const double step = rw::GameClock::kPhysicsStep;
    EXPECT_NEAR(facts::kPickupBoost / 3.6, BoostPickup::kBoost * step * step, 1e-3);

    const json& kit = facts["kit"];
    const std::pair<const char*, double> sizes[] = {
        {"roadWidth", facts::kit::kRoadWidth}, {"roadThickness", facts::kit::kRoadThickness},
        {"railWidth", facts::kit::kRailWidth}, {"railHeight", facts::kit::kRailHeight},
        {"railSag", facts::kit::kRailSag}, {"carHeight", facts::kit::kCarHeight},
        {"carHalfLength", facts::kit::kCarHalfLength}, {"carHalfWidth", facts::kit::kCarHalfWidth},
        {"landingMargin", facts::kit::kLandingMargin}, {"funnel", facts::kit::kFunnel},
        {"brakeZoneMin", facts::kit::kBrakeZoneMin}, {"brakeBarSpacing", facts::kit::kBrakeBarSpacing},
        {"stuntEndHeight", facts::kit::kStuntEndHeight}, {"emptyReach", facts::kit::kEmptyReach},
        {"landmarkSpacing", facts::kit::kLandmarkSpacing}, {"landmarkReach", facts::kit::kLandmarkReach},
        {"maxResetGap", facts::kit::kMaxResetGap}, {"lineSpacing", facts::kit::kLineSpacing},
        {"runOut", facts::kit::kRunOut}, {"approach", facts::kit::kApproach}};
    EXPECT_EQ(kit.size(), std::size(sizes));
    for (const auto& [name, value] : sizes) EXPECT_EQ(value, kit[name].get<double>()) << name;
}

TEST(GameFacts, AnEngineWithoutTheGameHasNoGravity) {
    rw::ClassRegistry classes;
    rw::registerEngineParts(classes);
    rw::EngineOptions options;
    options.inMemoryStore = true;
    rw::Engine engine(options, classes);
    ASSERT_TRUE(engine.hasPhysics());
    EXPECT_EQ(engine.physics().gravity(), (rw::Vec3{0, 0, 0}));
    engine.physics().setGravity({0, -2, 0});
    EXPECT_EQ(engine.physics().gravity(), (rw::Vec3{0, -2, 0}));
}
