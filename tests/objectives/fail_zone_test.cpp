// Fail zones and spikes: what a contact does at once, what follows five
// seconds of game time later, the ad placement of fail zones only, the
// camera that stops following, the spike push along the world's axes,
// the spikes that stop and vanish, and the "Outer" dialog animation under
// the stored switch.

#include <algorithm>
#include <string>

#include "engine/ads_sdk/ad_networks.h"
#include "engine/physics/chase_camera.h"
#include "engine/visual/animator.h"
#include "engine/visual/clip_animation.h"
#include "objectives/fail_zone.h"
#include "objectives/player_hazard_sensor.h"
#include "tests/support/objectives_course.h"

namespace {

std::vector<std::string> adCalls(Course& c) {
    std::vector<std::string> out;
    for (auto& call : c.engine().ads().takeCalls())
        out.push_back(call.network + ":" + call.op + ":" + call.slot + call.placement);
    return out;
}

// The first lines logged since the last take (the ad networks log their
// own events after them).
std::vector<std::string> firstLines(Course& c, size_t n) {
    std::vector<std::string> lines = c.h.takeLog();
    if (lines.size() > n) lines.resize(n);
    return lines;
}

rw::Animator& outer(Course& c) { return *c.object("/Canvas/Outer").component<rw::Animator>(); }

}  // namespace

TEST(FailZone, EnteringShowsTheTextAtOnceAndThePanelFiveSecondsLater) {
    Course c({}, onPlatform(rw::PlatformKind::Android));
    c.object("/Finish").setActive(false);  // the car rolls on past the zone
    c.advance(1.5);                        // network A's ads arrive
    c.place(90, 12);
    ASSERT_TRUE(c.driveUntil([&] { return c.shown("/Canvas/FailText"); }, 3));
    c.controller().setInput(0, 0, 0, false);
    EXPECT_FALSE(c.shown("/Canvas/RcPanel"));
    EXPECT_EQ(c.engine().listenerVolume(), 0);
    EXPECT_FALSE(c.object("/DriveCam").component<rw::ChaseCamera>()->enabled());
    EXPECT_FALSE(c.shown("/Canvas/FailPanel"));
    adCalls(c);
    c.h.takeLog();

    const rw::Vec3 camAt = c.object("/DriveCam").transform().position();
    const float carZ = c.car().transform().position().z;
    c.advance(4.9);
    EXPECT_FALSE(c.shown("/Canvas/FailPanel"));
    EXPECT_EQ(c.engine().clock().timeScale(), 1);
    EXPECT_GT(c.car().transform().position().z, carZ + 20);  // left to physics
    EXPECT_EQ(c.object("/DriveCam").transform().position(), camAt);
    EXPECT_TRUE(adCalls(c).empty());

    c.advance(0.15);
    EXPECT_TRUE(c.shown("/Canvas/FailPanel"));
    EXPECT_FLOAT_EQ(c.engine().clock().timeScale(), 0.001f);
    EXPECT_EQ(firstLines(c, 2), (std::vector<std::string>{"Failll", "SBB BF"}));
    EXPECT_EQ(adCalls(c), (std::vector<std::string>{"B:isReady:BannerID", "B:hideBanner:", "A:load:banner1",
                                                    "A:show:interstitial1"}));
    EXPECT_TRUE(outer(c).enabled());
    EXPECT_EQ(c.object("/FailZone").component<FailZone>()->outerPanel.get(), &c.object("/Canvas/Outer"));
}

TEST(FailZone, OnlyThePlayersCarFailsTheRun) {
    Course c;
    c.object("/Crate").transform().setPosition({0, 1, 100});
    c.advance(6);
    EXPECT_FALSE(c.shown("/Canvas/FailText"));
    EXPECT_FALSE(c.shown("/Canvas/FailPanel"));
    EXPECT_EQ(c.engine().listenerVolume(), 1);
    EXPECT_TRUE(c.object("/DriveCam").component<rw::ChaseCamera>()->enabled());
}

TEST(Spikes, ThePushIsAlongTheWorldsAxesWhateverTheCarsHeading) {
    // Driving along +z the car is thrown back; driving along -z, onwards.
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "heading -z" : "heading +z");
        Course c;
        c.place(backwards ? 76 : 64, 10, backwards);
        int steps = 0;
        while (!c.shown("/Blast") && steps++ < 100) c.h.step(1, 0.02);
        ASSERT_TRUE(c.shown("/Blast"));
        // Applied as a force over the next physics step: dv = F x 0.02 / mass.
        const float m = c.body().mass();
        const rw::Vec3 dv = c.body().pendingVelocityChange();
        EXPECT_NEAR(dv.x, 0, 1e-4f);
        EXPECT_NEAR(dv.y, 10000 * 0.02f / m, 1e-3f);
        EXPECT_NEAR(dv.z, -1000000 * 0.02f / m, 1e-2f);
        const float vz = c.body().velocity().z;
        c.h.step(1, 0.02);
        EXPECT_NEAR(c.body().velocity().z - vz, -1000000 * 0.02f / m, 0.5f);
    }
}

TEST(Spikes, AHitStopsAndHidesTheSpikesAndFailsWithoutAnAd) {
    Course c({}, onPlatform(rw::PlatformKind::Android));
    c.advance(1.5);
    c.place(64, 10);
    ASSERT_TRUE(c.driveUntil([&] { return c.shown("/Blast"); }, 2));
    c.controller().setInput(0, 0, 0, false);
    EXPECT_FALSE(c.shown("/SpikesRig/Spikes"));
    EXPECT_FALSE(c.object("/SpikesRig").component<rw::ClipAnimation>()->enabled());
    EXPECT_FALSE(c.shown("/Canvas/RcPanel"));
    EXPECT_TRUE(c.shown("/Canvas/FailText"));
    EXPECT_EQ(c.engine().listenerVolume(), 0);
    adCalls(c);
    c.h.takeLog();

    c.advance(4.9);
    EXPECT_FALSE(c.shown("/Canvas/FailPanel"));
    c.advance(0.15);
    EXPECT_TRUE(c.shown("/Canvas/FailPanel"));
    EXPECT_FLOAT_EQ(c.engine().clock().timeScale(), 0.001f);
    EXPECT_EQ(c.h.takeLog(), (std::vector<std::string>{"Failll", "SBB BF"}));
    EXPECT_TRUE(adCalls(c).empty());
    // The camera keeps following the car.
    EXPECT_TRUE(c.object("/DriveCam").component<rw::ChaseCamera>()->enabled());
}

TEST(Spikes, OtherTriggersOnTheWayDoNothing) {
    Course c;
    c.place(10, 10);
    c.driveUntil([] { return false; }, 1.5);  // through reset point A
    EXPECT_FALSE(c.shown("/Blast"));
    EXPECT_FALSE(c.shown("/Canvas/FailText"));
    EXPECT_TRUE(c.shown("/SpikesRig/Spikes"));
}

TEST(Spikes, TheDialogAnimationOpensOnlyWhenTheStoredSwitchIsOne) {
    struct Row {
        const char* name;
        Prefs prefs;
        bool opens;
    };
    for (const Row& row : {Row{"empty store", {}, false},
                           Row{"switch 1", {{"EnableDelayForbuttonsOnDialogs", 1}}, true},
                           Row{"switch 2", {{"EnableDelayForbuttonsOnDialogs", 2}}, false}}) {
        SCOPED_TRACE(row.name);
        Course c(row.prefs);
        auto* sensor = c.car().component<PlayerHazardSensor>();
        sensor->startRoutine("levelFail");
        c.advance(5.05);
        EXPECT_TRUE(c.shown("/Canvas/FailPanel"));
        EXPECT_EQ(outer(c).enabled(), row.opens);
        EXPECT_EQ(sensor->outerPanel.get(), row.opens ? &c.object("/Canvas/Outer") : nullptr);
    }
}

TEST(FailZone, EnteredTwiceTheFlowRunsTwiceWithTwoPanelOpeningsAndTwoPlacements) {
    Course c({}, onPlatform(rw::PlatformKind::Android));
    c.object("/Finish").setActive(false);
    c.advance(1.5);
    adCalls(c);
    c.h.takeLog();
    for (int entry = 0; entry < 2; ++entry) {
        c.place(96, 8);
        ASSERT_TRUE(c.driveUntil([&] { return c.car().transform().position().z > 103; }, 2)) << entry;
        c.advance(1);
    }
    c.controller().setInput(0, 0, 0, false);
    c.advance(8);
    // The first panel's time scale of 0.001 stretches what is left of the
    // second entry's five seconds (under 2 s) to under 2,000 s.
    std::vector<std::string> first = c.h.takeLog();
    EXPECT_EQ(std::count(first.begin(), first.end(), "Failll"), 1);
    c.advance(2500);
    std::vector<std::string> lines = c.h.takeLog();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Failll"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "SBB BF"), 1);
    std::vector<std::string> calls = adCalls(c);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "B:isReady:BannerID"), 2) << ::testing::PrintToString(calls);
    EXPECT_TRUE(c.shown("/Canvas/FailPanel"));
}

// A second spike set after the first: a hit on it hides the first set the
// tag search finds, and stops the animation of the set that was hit.
TEST(Spikes, WithTwoSetsAHitOnTheSecondHidesTheFirst) {
    std::string text = courseText();
    const std::string second =
        R"({"name": "SpikesRig2", "position": [0, 0, 85], "components": [{"class": "ClipAnimation", "clip": "spikes_up_down"}],
   "children": [{"name": "Spikes", "tag": "Sspikes", "position": [0, 1, 0],
     "components": [{"class": "Collider", "trigger": true, "size": [20, 2, 1]}]}]},
  )";
    size_t at = text.find(R"({"name": "FailZone")");
    ASSERT_NE(at, std::string::npos);
    text.insert(at, second);
    Course c({}, {}, text);
    c.place(80, 10);
    ASSERT_TRUE(c.driveUntil([&] { return c.shown("/Blast"); }, 2));
    EXPECT_FALSE(c.shown("/SpikesRig/Spikes"));
    EXPECT_TRUE(c.shown("/SpikesRig2/Spikes"));
    EXPECT_TRUE(c.object("/SpikesRig").component<rw::ClipAnimation>()->enabled());
    EXPECT_FALSE(c.object("/SpikesRig2").component<rw::ClipAnimation>()->enabled());
    EXPECT_TRUE(c.shown("/Canvas/FailText"));
}
