// Delayed routines: game time, side by side, ending with their object.

#include "tests/engine/test_world.h"

namespace {
const char* kOne = R"({"objects": [{"name": "A", "components": [{"class": "Probe", "logSteps": false}]}]})";

// Matches whole journal lines, so the object name in front keeps the entries of A and C apart.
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
    // The two steps stop ten frames before and ten frames after frame 180,000, which leaves room
    // for rounding in the summed frame times.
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
    // Starts at game time 0.1 s, so its waits end at 0.6 and 1.1 s, against 0.5 and 1.0 s for the
    // first chain.
    p->startRoutine("chain");
    w.engine->clock().setTimeScale(0);
    // Ten seconds of real frames at scale 0 add no game time, so both chains still have their
    // whole remaining wait ahead of them.
    w.step(600);
    EXPECT_EQ(p->count, 0);
    w.engine->clock().setTimeScale(1);
    w.step(24);  // game time 0.5: the first chain's first wait is over
    EXPECT_EQ(p->count, 1);
    w.step(6);  // 0.6: the second's
    EXPECT_EQ(p->count, 2);
    // Game time goes from 0.6 to 1.6 s, past both second waits, so each chain adds its second
    // count: 2 + 2 = 4.
    w.step(60);
    EXPECT_EQ(p->count, 4);
}

TEST(Routines, AShortWaitEndsOnTheNextFrame) {
    TestWorld w;
    ASSERT_EQ(w.load(kOne), "");
    auto* p = w.comp<Probe>("/A");
    // The delay is far shorter than a frame of 1/60 s, yet the call must not happen inside
    // invokeAfter itself.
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
    // 400 frames are over 6 s, well past both the 1 s call and the 3 s wait, so anything still
    // pending would have shown itself.
    w.step(400);
    EXPECT_EQ(countOf("A:routine-end"), 0);
    EXPECT_EQ(w.engine->routines().size(), 0u);
}

TEST(Routines, InvokeAfterCallsTheOperationByName) {
    TestWorld w;
    ASSERT_EQ(w.load(kOne), "");
    auto* p = w.comp<Probe>("/A");
    p->invokeAfter("bump", 3);
    // 3 s are 180 frames: 179 stop one short, and two more cover the due frame with one to spare
    // for rounding.
    w.step(179);
    EXPECT_EQ(p->count, 0);
    w.step(2);
    EXPECT_EQ(p->count, 1);
}

namespace {
// Destroys its target during the per-frame steps of frame `at`.
struct Destroyer : rw::Component {
    RW_COMPONENT(Destroyer)
    rw::ObjectRef target;
    uint64_t at = 0;
    static void declare(rw::ClassBuilder<Destroyer>&) {}
    void frameStep() override {
        // Equality with the frame count makes this act in a single frame. The test below depends
        // on frameStep running before routines are resumed in that frame.
        if (engine().clock().frameCount() == at)
            if (rw::SceneObject* t = target.get()) engine().scene().destroy(*t);
    }
};
}  // namespace

TEST(Routines, AnObjectDestroyedOnItsRoutinesWakeUpFrameEndsTheRoutineUnrun) {
    TestWorld w;
    ASSERT_EQ(w.load(R"({"objects": [{"name": "A", "components": [{"class": "Probe", "logSteps": false}]},
                                      {"name": "C", "components": [{"class": "Probe", "logSteps": false}]}]})"),
              "");
    w.comp<Probe>("/A")->startRoutine("waitThenLog");  // wakes at 3 s: frame 180
    w.comp<Probe>("/C")->startRoutine("waitThenLog");  // the same, left alone
    static rw::ClassRegistry reg;
    // The registry is static, so when the tests are repeated in one process the class is already
    // there and must not be added twice.
    if (!reg.find("Destroyer")) reg.add<Destroyer>();
    rw::SceneObject& b = w.scene().createObject("B");
    auto& d = static_cast<Destroyer&>(w.scene().addComponent(b, *reg.find("Destroyer")));
    d.target = w.at("/A")->ref();
    d.at = 180;
    // The target and frame are set before this call, so they are in place by the first frameStep.
    w.scene().bringToLife({&b});
    w.step(179);
    ASSERT_NE(w.at("/A"), nullptr);
    ASSERT_EQ(countOf("C:routine-end"), 0);
    w.step(1);
    ASSERT_EQ(countOf("C:routine-end"), 1);  // frame 180 is the wake-up frame
    // Extra frames, so that a routine of A resumed late rather than ended would also be caught.
    w.step(30);
    EXPECT_EQ(countOf("A:routine-end"), 0);
    EXPECT_EQ(w.at("/A"), nullptr);
}

TEST(Routines, EachWaitCountsFromWhenItStartsAndWaitZeroYieldsOneFrame) {
    TestWorld w;
    ASSERT_EQ(w.load(kOne), "");
    auto* p = w.comp<Probe>("/A");
    p->startRoutine("twoWaits");
    p->startRoutine("waitZero");
    EXPECT_EQ(countOf("A:after-zero"), 0);
    w.step();
    EXPECT_EQ(countOf("A:after-zero"), 1);
    w.step(59);  // 1 s
    EXPECT_EQ(countOf("A:waited-1"), 1);
    // The second wait starts when the first one ends, at frame 60, and so is due at frame 180.
    // This step reaches 60 + 119 = 179.
    w.step(119);  // 2 s later, less a frame
    EXPECT_EQ(countOf("A:waited-2"), 0);
    w.step(1);
    EXPECT_EQ(countOf("A:waited-2"), 1);
}

TEST(Routines, AnObjectActivatedFromARoutineStartsBeforeAnyOtherStep) {
    TestWorld w;
    ASSERT_EQ(w.load(R"({"objects": [
      {"name": "A", "components": [{"class": "Probe", "logSteps": false, "other": "/X"}]},
      {"name": "X", "active": false, "components": [{"class": "Probe"}]}
    ]})"), "");
    w.step();
    w.comp<Probe>("/A")->startRoutine("activateOther");
    journal().clear();
    // The 0.001 s wait ends on the next frame, and the other frames give X time to log its steps.
    w.step(3);
    std::vector<std::string> x;
    for (auto& line : journal())
        if (line.rfind("X:", 0) == 0 && line != "X:created") x.push_back(line);
    // Must stop the test when nothing was logged, because front() of an empty vector is undefined.
    ASSERT_FALSE(x.empty());
    EXPECT_EQ(x.front(), "X:first") << ::testing::PrintToString(x);
}

// Routines due in one frame resume in the order they began waiting, not in
// the order their waits end: B waited first (for 1 s), A later (for none).
TEST(Routines, ThoseDueTogetherResumeInTheOrderTheyBeganWaiting) {
    TestWorld w;
    ASSERT_EQ(w.load(R"({"objects": [{"name": "A", "components": [{"class": "Probe", "logSteps": false}]},
                                     {"name": "B", "components": [{"class": "Probe", "logSteps": false}]}]})"),
              "");
    w.comp<Probe>("/B")->startRoutine("twoWaits");
    // Stops one frame before B's 1 s wait ends. A's zero wait, started now, is due in that same
    // frame 60.
    w.step(59);
    w.comp<Probe>("/A")->startRoutine("waitZero");
    journal().clear();
    w.step();
    EXPECT_EQ(journal(), (std::vector<std::string>{"B:waited-1", "A:after-zero"}));
}
