// Trigger volumes: one enter and one leave per overlapping collider pair,
// in a stable order, delivered to both sides and once per body to the
// body's object; safe deactivation inside a callback. The fixture is a car
// (a body tagged "Player" with its collider on the root, optionally another
// on a child) gliding along +z at 20 m/s through zones.

#include <algorithm>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene.h"
#include "tests/physics/physics_test_support.h"

using rw::RigidBody;
using rw::Vec3;

namespace {

std::string zone(const std::string& name, const std::string& tag, float x, float z, float width = 6) {
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" + std::to_string(x) +
           ", 1, " + std::to_string(z) + R"(], "components": [{"class": "Collider", "trigger": true, "size": [)" +
           std::to_string(width) + ", 4, 1]}]},";
}

const char* kBodyChild = R"({"name": "Body", "position": [0, 0.5, 0],
  "components": [{"class": "Collider", "shape": "box", "size": [1.5, 0.5, 2]}]})";

struct ZoneRun {
    GameHarness h;
    ZoneRun(const std::string& zones, const std::string& children = "") {
        TriggerJournal::lines().clear();
        std::string text = fill(fixtureText("physics_trigger_run.json"), {{"ZONES", zones}, {"CHILDREN", children}});
        EXPECT_EQ(h.loadJson(text), "");
        h.step(1, 0.02);
        h.at<RigidBody>("/Car")->setVelocity({0, 0, 20});
    }
    void drive(int steps = 75) { h.step(steps, 0.02); }
    std::vector<std::string>& log() { return TriggerJournal::lines(); }
};

}  // namespace

TEST(Triggers, CarThroughAZoneGivesOneEnterAndOneLeaveToEachSide) {
    ZoneRun r(zone("Gate", "X", 0, 10));
    listen(r.h, "/Gate");
    listen(r.h, "/Car");
    r.drive();
    EXPECT_EQ(r.log(), (std::vector<std::string>{"/Gate enter /Car", "/Car enter /Gate", "/Gate leave /Car",
                                                 "/Car leave /Gate"}));
    EXPECT_EQ(r.h.engine().physics().overlapCount(), 0u);
}

TEST(Triggers, EachColliderOfTheCarCountsButTheBodyObjectHearsOncePerBody) {
    ZoneRun r(zone("Gate", "X", 0, 10), kBodyChild);
    listen(r.h, "/Gate");
    listen(r.h, "/Car");
    listen(r.h, "/Car/Body");
    r.drive();
    EXPECT_EQ(r.log(), (std::vector<std::string>{
                           "/Gate enter /Car", "/Car enter /Gate",            // the root's box, longer, first
                           "/Gate enter /Car/Body", "/Car/Body enter /Gate",  // the body is already in
                           "/Gate leave /Car/Body", "/Car/Body leave /Gate",
                           "/Gate leave /Car", "/Car leave /Gate"}));
}

TEST(Triggers, EventsOfOneStepFollowTheCollidersCreationOrder) {
    // Two zones side by side, entered in the same step: the one made first
    // is told first, whichever way round the file lists them.
    for (bool leftFirst : {true, false}) {
        std::string l = zone("Left", "X", -1.5f, 10, 2), rz = zone("Right", "X", 1.5f, 10, 2);
        ZoneRun r(leftFirst ? l + rz : rz + l);
        listen(r.h, "/Left");
        listen(r.h, "/Right");
        r.drive(20);
        std::vector<std::string> want = {"/Left enter /Car", "/Right enter /Car"};
        if (!leftFirst) std::reverse(want.begin(), want.end());
        EXPECT_EQ(r.log(), want);
    }
}

TEST(Triggers, ABodyRestingTwoCentimetresFromAZoneIsNotInIt) {
    // The car's front face is at z 2; the zone (1 m deep) starts 2 cm after it.
    ZoneRun r(zone("Gate", "X", 0, 2.52f));
    listen(r.h, "/Gate");
    r.h.at<RigidBody>("/Car")->setVelocity({0, 0, 0});
    r.drive(50);
    EXPECT_TRUE(r.log().empty()) << ::testing::PrintToString(r.log());
    EXPECT_EQ(r.h.engine().physics().overlapCount(), 0u);
}

TEST(Triggers, CrossingIntoATouchingZoneInOneStepLeavesBeforeItEnters) {
    auto deepZone = [](const char* name, float z) {
        return std::string(R"({"name": ")") + name + R"(", "tag": "X", "position": [0, 1, )" + std::to_string(z) +
               R"(], "components": [{"class": "Collider", "trigger": true, "size": [6, 4, 6]}]},)";
    };
    ZoneRun r(deepZone("A", 10) + deepZone("B", 16));  // A spans z 7 to 13, B 13 to 19
    r.h.at<RigidBody>("/Car")->setVelocity({0, 0, 0});
    r.h.path("/Car")->transform().setPosition({0, 1, 10});  // the car (4 m long) inside A only
    r.h.step(2, 0.02);
    listen(r.h, "/Car");
    r.h.path("/Car")->transform().setPosition({0, 1, 16});  // inside B only, one step later
    r.h.step(1, 0.02);
    EXPECT_EQ(r.log(), (std::vector<std::string>{"/Car leave /A", "/Car enter /B"}));
}

TEST(Triggers, DeactivatingTheOtherSideInsideACallbackIsSafeAndLeavesAtOnce) {
    // A hazard sensor on the car hides the spikes it touched.
    ZoneRun r(zone("Spikes", "Sspikes", 0, 10) + zone("Later", "X", 0, 20));
    listen(r.h, "/Spikes");
    listen(r.h, "/Later");
    auto& sensor = listen(r.h, "/Car");
    int hits = 0;
    sensor.onEnter = [&](const rw::TriggerContact& c) {
        if (!c.other || c.other->tag() != "Sspikes") return;
        ++hits;
        if (auto* s = r.h.scene().findWithTag("Sspikes")) s->setActive(false);
    };
    r.drive();
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(r.log(), (std::vector<std::string>{"/Spikes enter /Car", "/Car enter /Spikes", "/Car leave /Spikes",
                                                 "/Later enter /Car", "/Car enter /Later", "/Later leave /Car",
                                                 "/Car leave /Later"}));
}

TEST(Triggers, AnEnterNotYetDeliveredIsDroppedWhenItsColliderStops) {
    ZoneRun r(zone("Left", "X", -1.5f, 10, 2) + zone("Right", "X", 1.5f, 10, 2));
    auto& left = listen(r.h, "/Left");
    listen(r.h, "/Right");
    left.onEnter = [&](const rw::TriggerContact&) { r.h.path("/Right")->setActive(false); };
    r.drive(20);
    EXPECT_EQ(r.log(), (std::vector<std::string>{"/Left enter /Car"}));
}

TEST(Triggers, DestroyingOrDisablingAColliderSendsItsLeaves) {
    ZoneRun r(zone("Gate", "X", 0, 10, 6) + zone("Wall", "X", 0, 30, 6));
    listen(r.h, "/Car");
    r.drive(27);  // inside the gate
    ASSERT_EQ(r.log(), (std::vector<std::string>{"/Car enter /Gate"}));
    r.h.scene().destroy(*r.h.path("/Gate"));
    EXPECT_EQ(r.log().back(), "/Car leave /Gate");
    r.drive(50);  // inside the wall
    ASSERT_EQ(r.log().back(), "/Car enter /Wall");
    r.h.path("/Wall")->component<rw::Collider>()->setEnabled(false);
    EXPECT_EQ(r.log().back(), "/Car leave /Wall");
    r.drive(30);
    EXPECT_EQ(r.log().size(), 4u);
}

TEST(Triggers, StaticPiecesNeverMeetButATriggerOnTheCarMeetsTheTrack) {
    // A static zone inside a static block says nothing; a sensor on the car
    // reports the block it drives into.
    ZoneRun r(R"({"name": "Block", "position": [0, 1, 15], "components": [{"class": "Collider", "size": [8, 1, 2]}]},)" +
              zone("Buried", "X", 0, 15),
          R"({"name": "Sensor", "position": [0, 0, 3], "components": [{"class": "Collider", "trigger": true, "size": [1, 1, 1]}]})");
    listen(r.h, "/Buried");
    listen(r.h, "/Car/Sensor");
    r.drive(30);
    ASSERT_GE(r.log().size(), 1u);
    EXPECT_EQ(r.log()[0], "/Car/Sensor enter /Block");
}

// ---- what the level pieces rely on ------------------------------------------

TEST(TriggerUse, FinishZoneSeesTheTaggedRootOnceAndCanFreezeTheCar) {
    ZoneRun r(zone("Finish", "Untagged", 0, 10), kBodyChild);
    auto& finish = listen(r.h, "/Finish");
    int arrivals = 0;
    finish.onEnter = [&](const rw::TriggerContact& c) {
        if (c.other->tag() != "Player") return;
        ++arrivals;
        if (auto* rb = c.other->component<RigidBody>()) rb->setKinematic(true);
    };
    r.drive(30);
    EXPECT_EQ(arrivals, 1);
    Vec3 held = r.h.path("/Car")->transform().position();
    r.drive(50);
    EXPECT_EQ(r.h.path("/Car")->transform().position(), held);
    EXPECT_EQ(std::count(r.log().begin(), r.log().end(), "/Finish leave /Car"), 0);
}

TEST(TriggerUse, BoostFindsTheCarRootThroughAChildColliderOnly) {
    ZoneRun r(zone("Nitro", "X", 0, 10), kBodyChild);
    auto& pickup = listen(r.h, "/Nitro");
    int boosts = 0;
    pickup.onEnter = [&](const rw::TriggerContact& c) {
        rw::SceneObject* parent = c.other->parent();
        if (!parent) return;  // a root collider gives no candidate
        rw::SceneObject* root = c.other->root();
        if (root->tag() != "Player") return;
        ++boosts;
        rw::Vec3 fwd = r.h.path("/Nitro")->transform().forward();
        root->component<RigidBody>()->addForce(fwd * 30000 * 0.02f, rw::ForceMode::Acceleration);
    };
    r.drive(30);
    EXPECT_EQ(boosts, 1);
    EXPECT_NEAR(r.h.at<RigidBody>("/Car")->velocity().z, 32, 1e-3f);
}

TEST(TriggerUse, StuntZonesReachTheCarRootOncePerZoneWhateverItsColliders) {
    ZoneRun r(zone("Start", "start_stunt", 0, 10) + zone("End", "End_stunt", 0, 20), kBodyChild);
    auto& car = listen(r.h, "/Car");
    int stage = 0, starts = 0;
    car.onEnter = [&](const rw::TriggerContact& c) {
        if (c.other->tag() == "start_stunt") ++starts;
        if (c.other->tag() == "End_stunt") stage = (stage + 1) % 3;
    };
    r.drive();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stage, 1);
}

TEST(TriggerUse, ResetPointRecordsTheRootAndTheCarRestartsFromItsPose) {
    ZoneRun r(zone("Checkpoint", "Untagged", 0, 10));
    auto& point = listen(r.h, "/Checkpoint");
    rw::SceneObject* recorded = nullptr;
    point.onEnter = [&](const rw::TriggerContact& c) {
        if (c.other->tag() == "Player") recorded = c.other;
    };
    r.drive(40);
    ASSERT_EQ(recorded, r.h.path("/Car"));
    auto* rb = recorded->component<RigidBody>();
    rb->setAngularVelocity({0, 1, 0});
    rb->setVelocity({});
    rw::Transform& p = r.h.path("/Checkpoint")->transform();
    recorded->transform().setPosition(p.position());
    recorded->transform().setRotation(rw::Quat::euler({0, 90, 0}));
    r.h.step(1, 0.02);
    EXPECT_NEAR(recorded->transform().position().z, 10, 1e-3f);
    EXPECT_NEAR(rb->velocity().length(), 0, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().y, 1, 0.01f);  // only its angular drag
    // It is back inside the point: the point hears it again.
    EXPECT_EQ(std::count(r.log().begin(), r.log().end(), "/Checkpoint enter /Car"), 2);
}
