// The finish zone: the arrival reward by level, the whole finish driven at
// level 5 (freeze, tally, completion, level advance, ad placement), the
// tally's credited amounts at two frame rates, the level advance guarded
// to once per scene, and what leaving the zone does.

#include <climits>
#include <string>

#include "engine/ads_sdk/ad_networks.h"
#include "engine/log.h"
#include "engine/visual/animator.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "objectives/parking.h"
#include "tests/support/objectives_course.h"

namespace {

constexpr float kInsideFinish = 128;  // the finish spans z 126 to 134

Parking& parking(Course& c) { return *c.object("/Finish").component<Parking>(); }
std::string text(Course& c, const std::string& path) { return c.object(path).component<rw::Text>()->text; }
rw::Slider& slider(Course& c, const std::string& path) { return *c.object(path).component<rw::Slider>(); }

}  // namespace

TEST(Parking, ArrivalCreditsTheRewardOfTheLevelAndFreezesTheCar) {
    struct Row {
        int level;
        int reward;
    };
    for (Row row : {Row{0, 300}, Row{4, 300}, Row{5, 500}, Row{8, 500}, Row{9, 1000}, Row{14, 1000}}) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        Course c({{"level_number", row.level}, {"cashin", 40}});
        c.object("/Finish").component<rw::Animator>()->setBool("cal", true);
        c.place(kInsideFinish);
        c.h.step(2, Course::kFrame);
        EXPECT_EQ(c.coins(), 40 + row.reward);
        EXPECT_TRUE(c.body().isKinematic());
        EXPECT_FALSE(c.object("/Finish").component<rw::Animator>()->getBool("cal"));
        EXPECT_FALSE(c.shown("/DriveCam"));
        EXPECT_TRUE(c.shown("/FinalCam"));
        EXPECT_TRUE(c.shown("/Shashka"));
        EXPECT_FALSE(c.shown("/Canvas/RcPanel"));
        // The tally waits for its delay.
        EXPECT_FALSE(c.shown("/Canvas/PointsPanel"));
    }
}

TEST(Parking, DrivingInAtLevelFiveRunsTheTallyThenCompletesTheLevel) {
    Course c({{"level_number", 5}, {"compare", 5}}, onPlatform(rw::PlatformKind::Android));
    Parking& p = parking(c);
    const int32_t timer = p.timeScore, stunts = p.stuntsScore, bonus = p.bonusScore;
    ASSERT_TRUE(timer >= 20 && timer <= 100 && stunts >= 30 && stunts <= 149 && bonus >= 10 && bonus <= 49);

    c.place(110, 12);
    ASSERT_TRUE(c.driveUntil([&] { return c.body().isKinematic(); }, 5));
    EXPECT_EQ(c.coins(), 500);
    const rw::Vec3 frozenAt = c.car().transform().position();

    c.advance(4.9);
    EXPECT_FALSE(c.shown("/Canvas/PointsPanel"));
    c.advance(0.15);
    EXPECT_TRUE(c.shown("/Canvas/PointsPanel"));
    EXPECT_TRUE(p.timePhase());

    // Up to 2.5 + 2.98 + 1.225 s of tally, plus a frame per phase boundary.
    int frames = 0;
    while (text(c, "/Canvas/PointsPanel/CashEarned").empty() && frames < 60 * 8) {
        c.h.step(1, Course::kFrame);
        ++frames;
    }
    // At 60 frames a second no step overshoots a whole unit: each amount
    // credited is its target, and the texts show the same numbers.
    EXPECT_EQ(text(c, "/Canvas/PointsPanel/TimeText"), "+" + std::to_string(timer));
    EXPECT_EQ(text(c, "/Canvas/PointsPanel/StuntsText"), "+" + std::to_string(stunts));
    EXPECT_EQ(text(c, "/Canvas/PointsPanel/BonusText"), "+" + std::to_string(bonus));
    // The shown total leaves out the level's extra of 200; the balance has it.
    EXPECT_EQ(text(c, "/Canvas/PointsPanel/CashEarned"), " " + std::to_string(300 + timer + stunts + bonus));
    EXPECT_EQ(c.coins(), 500 + timer + stunts + bonus);
    EXPECT_FALSE(p.timePhase() || p.stuntsPhase() || p.bonusPhase());

    c.h.takeLog();
    c.engine().ads().takeCalls();
    c.advance(1.9);
    EXPECT_FALSE(c.shown("/Canvas/CompletePanel"));
    EXPECT_EQ(c.pref(progress::kLevelNumber), 5);
    EXPECT_EQ(c.engine().listenerVolume(), 1);
    c.advance(0.15);
    EXPECT_TRUE(c.shown("/Canvas/CompletePanel"));
    EXPECT_FALSE(c.shown("/Canvas/PointsPanel"));
    EXPECT_EQ(c.pref(progress::kLevelNumber), 6);
    EXPECT_EQ(c.pref(progress::kCompare), 6);
    EXPECT_FALSE(p.levelAdvanceDue());
    EXPECT_EQ(c.engine().listenerVolume(), 0);
    EXPECT_EQ(c.h.takeLog(), (std::vector<std::string>{"Successs", "SBB DS"}));
    // The level complete placement, on Android.
    std::vector<std::string> calls;
    for (auto& call : c.engine().ads().takeCalls()) calls.push_back(call.network + ":" + call.op + ":" + call.slot + call.placement);
    EXPECT_EQ(calls, (std::vector<std::string>{"B:isReady:BannerID", "B:hideBanner:", "A:load:banner1",
                                               "B:isReady:IntersID", "B:show:IntersID"}));
    EXPECT_TRUE(c.object("/Canvas/Outer").component<rw::Animator>()->enabled());
    EXPECT_EQ(p.outerPanel.get(), &c.object("/Canvas/Outer"));
    // The car stays where it stopped; the time scale was never touched.
    EXPECT_EQ(c.car().transform().position(), frozenAt);
    EXPECT_EQ(c.engine().clock().timeScale(), 1);
}

TEST(Parking, TheTimeAmountCreditedIsTheFirstSliderValueAtTheTarget) {
    struct Row {
        double fps;
        int credited;
        float sliderEnd;
    };
    // 40 units a second: at 60 fps the slider passes 56.67 and stops at
    // 57.33; at 20 fps it steps 2 units, from 56 to 58.
    for (Row row : {Row{60, 57, 57.333f}, Row{20, 58, 58}}) {
        SCOPED_TRACE(std::to_string(row.fps) + " fps");
        Course c({{"cashin", 1000}});
        Parking& p = parking(c);
        p.timeScore = 57;
        p.startRoutine("Ddelay");
        const double dt = 1.0 / row.fps;
        c.h.advance(5.01, dt);
        ASSERT_TRUE(p.timePhase());
        int frames = 0;
        while (p.timePhase() && frames++ < 200) c.h.step(1, dt);
        EXPECT_EQ(text(c, "/Canvas/PointsPanel/TimeText"), "+" + std::to_string(row.credited));
        EXPECT_EQ(c.coins(), 1000 + row.credited);
        EXPECT_EQ(p.tallyValue, row.credited);
        EXPECT_EQ(p.arrivalCoins, 300 + row.credited);
        EXPECT_NEAR(slider(c, "/Canvas/PointsPanel/TimeSlider").value(), row.sliderEnd, 0.01f);
        // The stunts phase starts on the next frame, not this one.
        EXPECT_TRUE(p.stuntsPhase());
        EXPECT_EQ(slider(c, "/Canvas/PointsPanel/StuntsSlider").value(), 0);
    }
}

TEST(Parking, TheLevelAdvancesOncePerSceneAndRaisesCompareOnlyWhenPassed) {
    struct Row {
        const char* name;
        int level, compare, wantLevel, wantCompare;
    };
    for (Row row : {Row{"last level", 14, 14, 15, 15}, Row{"replay of an earlier level", 3, 10, 4, 10},
                    Row{"newest level", 9, 9, 10, 10}}) {
        SCOPED_TRACE(row.name);
        Course c({{"level_number", row.level}, {"compare", row.compare}});
        Parking& p = parking(c);
        p.startRoutine("completed");
        c.advance(2.05);
        EXPECT_TRUE(c.shown("/Canvas/CompletePanel"));
        EXPECT_EQ(c.pref(progress::kLevelNumber), row.wantLevel);
        EXPECT_EQ(c.pref(progress::kCompare), row.wantCompare);
        // A second completion in the same scene leaves progress alone.
        p.startRoutine("completed");
        c.advance(2.05);
        EXPECT_EQ(c.pref(progress::kLevelNumber), row.wantLevel);
        EXPECT_EQ(c.pref(progress::kCompare), row.wantCompare);
    }
}

TEST(Parking, WithoutOuterTheCompletionStillOpensThePanelAndAdvances) {
    Course c({{"level_number", 2}});
    c.object("/Canvas/Outer").setActive(false);
    parking(c).startRoutine("completed");
    c.advance(2.05);
    EXPECT_TRUE(c.shown("/Canvas/CompletePanel"));
    EXPECT_EQ(c.pref(progress::kLevelNumber), 3);
    EXPECT_EQ(c.engine().listenerVolume(), 0);
    EXPECT_EQ(parking(c).outerPanel.get(), nullptr);
}

TEST(Parking, AnyColliderLeavingResetsTheParkingBarButOnlyThePlayerArrives) {
    Course c;
    rw::SceneObject& crate = c.object("/Crate");
    crate.transform().setPosition({0, 1, kInsideFinish});
    c.h.step(2, Course::kFrame);
    auto* tallyAnimator = c.object("/Finish").component<rw::Animator>();
    EXPECT_FALSE(tallyAnimator->getBool("Paint"));
    EXPECT_FLOAT_EQ(slider(c, "/Canvas/ParkingBar").value(), 0.6f);

    crate.transform().setPosition({40, 1, kInsideFinish});
    c.h.step(2, Course::kFrame);
    EXPECT_TRUE(tallyAnimator->getBool("Paint"));
    EXPECT_EQ(slider(c, "/Canvas/ParkingBar").value(), 0);
    EXPECT_FALSE(c.shown("/Canvas/ParkingBar"));
    // No arrival for it.
    EXPECT_EQ(c.coins(), 0);
    EXPECT_FALSE(c.body().isKinematic());
    EXPECT_TRUE(c.shown("/DriveCam"));
}

TEST(Parking, EachArrivalOfTheCarCreditsAgain) {
    Course c({{"level_number", 9}});
    c.place(kInsideFinish);
    c.h.step(2, Course::kFrame);
    ASSERT_EQ(c.coins(), 1000);
    c.car().transform().setPosition({0, 0.75f, 150});  // out: a leave
    c.h.step(2, Course::kFrame);
    EXPECT_EQ(c.coins(), 1000);
    c.car().transform().setPosition({0, 0.75f, kInsideFinish});
    c.h.step(2, Course::kFrame);
    EXPECT_EQ(c.coins(), 2000);
}

TEST(Parking, TheRewardAndTheTallyStopAtTheCoinLimit) {
    Course c({{"level_number", 9}, {"cashin", INT32_MAX - 100}});
    c.place(110, 12);
    ASSERT_TRUE(c.driveUntil([&] { return c.body().isKinematic(); }, 5));
    EXPECT_EQ(c.coins(), INT32_MAX);  // 1,000 more would wrap below zero
    c.advance(12);                    // the delay and the whole tally
    ASSERT_TRUE(text(c, "/Canvas/PointsPanel/CashEarned").size() > 0);
    EXPECT_EQ(c.coins(), INT32_MAX);
}
