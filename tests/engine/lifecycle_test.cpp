// The lifecycle order within a frame and across activation.

#include <algorithm>

#include "tests/engine/test_world.h"

namespace {

const char* kTwoObjects = R"({"objects": [
  {"name": "A", "components": [{"class": "Probe"}]},
  {"name": "B", "components": [{"class": "Probe"}],
   "children": [{"name": "Hidden", "active": false, "components": [{"class": "Probe"}]}]}
]})";

struct Hider : rw::Component {
    RW_COMPONENT(Hider)
    rw::SceneObject* target = nullptr;
    static void declare(rw::ClassBuilder<Hider>&) {}
    void frameStep() override { target->setActive(false); }
};

}  // namespace

TEST(Lifecycle, CreationForAllBeforeAnyFirstFrameThenStepOrder) {
    TestWorld w;
    ASSERT_EQ(w.load(kTwoObjects), "");
    // On creation ran for every active object at load; the inactive child waits.
    EXPECT_EQ(journal(), (std::vector<std::string>{"A:created", "B:created"}));
    journal().clear();
    w.step(1, 0.02);  // exactly one physics step
    EXPECT_EQ(journal(), (std::vector<std::string>{"A:first", "B:first", "A:physics", "B:physics",
                                                   "A:frame", "B:frame", "A:late", "B:late"}));
}

TEST(Lifecycle, InactiveObjectIsCreatedWhenFirstActivatedAndStartsBeforeItsFirstStep) {
    TestWorld w;
    ASSERT_EQ(w.load(kTwoObjects), "");
    w.step();
    journal().clear();
    w.at("/B/Hidden")->setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Hidden:created"}));
    journal().clear();
    w.step(1, 0.001);  // no physics step this frame
    auto& j = journal();
    auto first = std::find(j.begin(), j.end(), "Hidden:first");
    auto frame = std::find(j.begin(), j.end(), "Hidden:frame");
    ASSERT_NE(first, j.end());
    EXPECT_LT(first, frame);
    // Deactivating the parent stops the child; reactivating does not create again.
    w.at("/B")->setActive(false);
    EXPECT_FALSE(w.at("/B/Hidden")->activeInHierarchy());
    journal().clear();
    w.step();
    EXPECT_EQ(std::count(j.begin(), j.end(), "Hidden:frame"), 0);
    w.at("/B")->setActive(true);
    w.step();
    EXPECT_EQ(std::count(j.begin(), j.end(), "Hidden:created"), 0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "Hidden:first"), 0);
    EXPECT_EQ(std::count(j.begin(), j.end(), "Hidden:frame"), 1);
}

TEST(Lifecycle, DisabledComponentRunsNoStepsAndEnablingResumes) {
    TestWorld w;
    ASSERT_EQ(w.load(R"({"objects": [{"name": "A", "components": [{"class": "Probe", "enabled": false}]}]})"), "");
    w.step(3, 0.02);
    EXPECT_EQ(journal(), (std::vector<std::string>{"A:created"}));
    w.comp<Probe>("/A")->setEnabled(true);
    journal().clear();
    w.step(1, 0.001);
    EXPECT_EQ(journal(), (std::vector<std::string>{"A:first", "A:frame", "A:late"}));
}

TEST(Lifecycle, DeactivationDuringAPassSkipsTheRestOfThatPass) {
    TestWorld w;
    ASSERT_EQ(w.load(kTwoObjects), "");
    w.step();
    journal().clear();
    // A component that hides B from inside its own step: B's step must not run.
    auto& h = w.at("/A")->add(std::make_unique<Hider>());
    h.target = w.at("/B");
    w.step(2);
    // B's probe steps before the Hider in the frame pass, then is hidden:
    // its late step in that frame and everything after is skipped.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "B:frame"), 1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "B:late"), 0);
}

TEST(Lifecycle, DestructionIsDeferredAndHandlesReadEmpty) {
    TestWorld w;
    ASSERT_EQ(w.load(kTwoObjects), "");
    rw::SceneObject* b = w.at("/B");
    rw::ObjectRef ref = b->ref();
    rw::ObjectRef child = w.at("/B/Hidden")->ref();
    rw::CompRef<Probe> comp = b->component<Probe>()->refAs<Probe>();
    ASSERT_TRUE(ref && comp);
    w.scene().destroy(*b);
    // Empty at once, for the object, its children and its components.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(child);
    EXPECT_FALSE(comp);
    EXPECT_EQ(w.at("/B"), nullptr);
    journal().clear();
    w.step();
    EXPECT_NE(std::find(journal().begin(), journal().end(), "B:ending"), journal().end());
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "B:frame"), 0);
    EXPECT_EQ(w.scene().objectCount(), 1u);
    // The freed slot is reused by a new object; the old handle stays empty.
    rw::SceneObject& fresh = w.scene().createObject("C");
    w.scene().bringToLife({&fresh});
    EXPECT_FALSE(ref);
    EXPECT_TRUE(fresh.ref());
}

TEST(Lifecycle, TheDestroyQueueHoldsHandlesNotPointers) {
    const char* nested = R"({"objects": [
      {"name": "P", "components": [{"class": "Probe"}], "children": [{"name": "K", "components": [{"class": "Probe"}]}]},
      {"name": "Q", "components": [{"class": "Probe"}]}
    ]})";
    {
        // A child queued before its parent is freed with the parent; each ends once.
        TestWorld w;
        ASSERT_EQ(w.load(nested), "");
        w.step();
        journal().clear();
        w.scene().destroy(*w.at("/P/K"));
        w.scene().destroy(*w.at("/P"));
        w.step();
        EXPECT_EQ(std::count(journal().begin(), journal().end(), "K:ending"), 1);
        EXPECT_EQ(std::count(journal().begin(), journal().end(), "P:ending"), 1);
        EXPECT_EQ(w.scene().objectCount(), 1u);
    }
    {
        // The engine goes while objects wait in the queue: the queue's
        // entries are looked up, never read through a freed object.
        TestWorld w;
        ASSERT_EQ(w.load(nested), "");
        w.scene().destroy(*w.at("/Q"));
        w.scene().destroy(*w.at("/P/K"));
    }
}

TEST(Lifecycle, FindsReturnActiveObjectsFirstInSceneOrder) {
    TestWorld w;
    ASSERT_EQ(w.load(R"({"objects": [
      {"name": "X", "tag": "T", "active": false},
      {"name": "Y", "children": [{"name": "Z", "tag": "T"}]},
      {"name": "W", "tag": "T"}
    ]})"), "");
    EXPECT_EQ(w.scene().findWithTag("T")->path(), "/Y/Z");
    EXPECT_EQ(w.scene().findAnyWithTag("T")->path(), "/X");
    EXPECT_EQ(w.scene().findAllWithTag("T").size(), 2u);
    EXPECT_EQ(w.scene().findNamed("X"), nullptr);
    EXPECT_EQ(w.scene().findNamed("W")->path(), "/W");
    EXPECT_EQ(w.scene().findWithTag("t"), nullptr);  // tags are case-sensitive
}

TEST(Lifecycle, AHandleThatOutlivesItsEngineReadsEmpty) {
    rw::ObjectRef kept;
    rw::CompRef<Probe> keptComp;
    {
        TestWorld w;
        ASSERT_EQ(w.load(kTwoObjects), "");
        kept = w.at("/A")->ref();
        keptComp = w.comp<Probe>("/A")->refAs<Probe>();
        ASSERT_TRUE(kept && keptComp);
    }
    TestWorld next;  // a new engine may reuse the memory, never the id
    ASSERT_EQ(next.load(kTwoObjects), "");
    EXPECT_FALSE(kept);
    EXPECT_FALSE(keptComp);
}

TEST(Lifecycle, TheLatestInstanceFollowsEveryChangeOfTheScene) {
    TestWorld w;
    ASSERT_EQ(w.load(kTwoObjects), "");
    rw::Scene& s = w.scene();
    // The inactive child's probe is the latest created; asked twice, the
    // same answer.
    EXPECT_EQ(&s.latestOf("Probe")->object(), w.at("/B/Hidden"));
    EXPECT_EQ(&s.latestOf("Probe")->object(), w.at("/B/Hidden"));
    // A component added at run time is the newest.
    rw::SceneObject& extra = s.createObject("Extra", w.at("/A"));
    rw::Component& added = s.addComponent(extra, *probeClasses().find("Probe"));
    EXPECT_EQ(s.latestOf("Probe"), &added);
    // Destroyed: gone at once, before the end of the frame frees it.
    s.destroy(*w.at("/B"));
    EXPECT_EQ(s.latestOf("Probe"), &added);
    s.destroy(extra);
    EXPECT_EQ(&s.latestOf("Probe")->object(), w.at("/A"));
    w.step();
    EXPECT_EQ(&s.latestOf("Probe")->object(), w.at("/A"));
    // A new scene brought to life.
    ASSERT_EQ(w.load(R"({"objects": [{"name": "C", "components": [{"class": "Probe"}]}]})"), "");
    EXPECT_EQ(&s.latestOf("Probe")->object(), w.at("/C"));
    EXPECT_EQ(s.latestOf("Idle"), nullptr);
}
