// Delayed routines: game time, side by side, ending with their object.

#include "tests/engine/test_world.h"

namespace {
const char* kOne = R"({"objects": [{"name": "A", "components": [{"class": "Probe", "logSteps": false}]}]})";

int countOf(const std::string& s) { return int(std::count(journal().begin(), journal().end(), s)); }
}  // namespace

TEST(Routines, WaitCountsScaledGameTime) {
    TestWorld w;
    ASSERT_EQ(w.load(kOne), "");
    w.engine->clock().setTimeScale(0.001f);
    w.comp<Probe>("/A")->startRoutine("waitThenLog");
    EXPECT_EQ(countOf("A:routine-start"), 1);  // runs at once up to its wait
    // 3 s of game time at 0.001 is 3,000 s of real time: 180,000 frames.
    w.step(179'990);
    EXPECT_EQ(countOf("A:routine-end"), 0);
    w.step(20);
    EXPECT_EQ(countOf("A:routine-end"), 1);
    EXPECT_NEAR(w.engine->clock().realTime(), 3000.0, 0.5);
}

TEST(Routines, TimeScaleZeroFreezesAndSeveralRunSideBySide) {
    TestWorld w;
    ASSERT_EQ(w.load(kOne), "");
    auto* p = w.comp<Probe>("/A");
    p->startRoutine("chain");
    w.step(6);  // 0.1 s
    p->startRoutine("chain");
    w.engine->clock().setTimeScale(0);
    w.step(600);
    EXPECT_EQ(p->count, 0);
    w.engine->clock().setTimeScale(1);
    w.step(24);  // game time 0.5: the first chain's first wait is over
    EXPECT_EQ(p->count, 1);
    w.step(6);  // 0.6: the second's
    EXPECT_EQ(p->count, 2);
    w.step(60);
    EXPECT_EQ(p->count, 4);
}

TEST(Routines, AShortWaitEndsOnTheNextFrame) {
    TestWorld w;
    ASSERT_EQ(w.load(kOne), "");
    auto* p = w.comp<Probe>("/A");
    p->invokeAfter("bump", 0.001);
    EXPECT_EQ(p->count, 0);
    w.step();
    EXPECT_EQ(p->count, 1);
}

TEST(Routines, EndWithTheirObjectAndAreNotResumed) {
    TestWorld w;
    ASSERT_EQ(w.load(kOne), "");
    w.comp<Probe>("/A")->startRoutine("waitThenLog");
    w.comp<Probe>("/A")->invokeAfter("bump", 1);
    w.scene().destroy(*w.at("/A"));
    w.step(400);
    EXPECT_EQ(countOf("A:routine-end"), 0);
    EXPECT_EQ(w.engine->routines().size(), 0u);
}

TEST(Routines, InvokeAfterCallsTheOperationByName) {
    TestWorld w;
    ASSERT_EQ(w.load(kOne), "");
    auto* p = w.comp<Probe>("/A");
    p->invokeAfter("bump", 3);
    w.step(179);
    EXPECT_EQ(p->count, 0);
    w.step(2);
    EXPECT_EQ(p->count, 1);
}
