// The lifecycle order within a frame and across activation.

#include <algorithm>
#include <functional>

#include "engine/audio/sound_mixer.h"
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

// Reads its handles every frame, as a game component does, and keeps what
// it saw.
struct Reader : rw::Component {
    RW_COMPONENT(Reader)
    rw::ObjectRef target;
    rw::CompRef<Probe> targetProbe;
    bool sawObject = false, sawProbe = false, sawRunning = false;
    static void declare(rw::ClassBuilder<Reader>&) {}
    void frameStep() override {
        sawObject = target.get() != nullptr;
        Probe* p = targetProbe.get();
        sawProbe = p != nullptr;
        sawRunning = p && p->running();
    }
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

TEST(Lifecycle, AComponentStoppedEarlierInAPassDoesNotStepLaterInIt) {
    TestWorld w;
    ASSERT_EQ(w.load(kTwoObjects), "");
    w.step();
    auto& h = w.at("/A")->add(std::make_unique<Hider>());
    // Made after the Hider, so it steps after it in every pass.
    rw::SceneObject& later = w.scene().createObject("Later", w.at("/B"));
    w.scene().addComponent(later, *probeClasses().find("Probe"));
    h.target = &later;
    journal().clear();
    w.step();
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "Later:first"), 1);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "Later:frame"), 0);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "B:frame"), 1);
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

// latest<T>() keeps each class's answer in a place of its own: two classes
// asked in turn never read each other's, and each follows the scene.
TEST(Lifecycle, TheLatestInstanceByClassFollowsTheSceneForEachClass) {
    TestWorld w;
    ASSERT_EQ(w.load(kTwoObjects), "");
    rw::Scene& s = w.scene();
    EXPECT_EQ(s.latest<Probe>(), s.latestOf("Probe"));
    EXPECT_EQ(s.latest<Idle>(), nullptr);
    rw::Component& idle = s.addComponent(*w.at("/A"), *probeClasses().find("Idle"));
    EXPECT_EQ(s.latest<Idle>(), &idle);
    EXPECT_EQ(&s.latest<Probe>()->object(), w.at("/B/Hidden"));
    s.destroy(*w.at("/B"));
    EXPECT_EQ(&s.latest<Probe>()->object(), w.at("/A"));
    EXPECT_EQ(s.latest<Idle>(), &idle);
    s.destroy(*w.at("/A"));
    EXPECT_EQ(s.latest<Probe>(), nullptr);
    EXPECT_EQ(s.latest<Idle>(), nullptr);
}

// Handles are read every frame and keep what they found: whatever happens
// to their target between two frames, the next frame must see it, and so
// must the scene's step lists and a voice the target owns.
TEST(Lifecycle, WhatHappensToAHandlesTargetBetweenFramesIsSeenTheNextFrame) {
    const char* scene = R"({"objects": [
      {"name": "A", "components": [{"class": "Probe", "logSteps": false}]},
      {"name": "B", "components": [{"class": "Probe", "logSteps": false}],
       "children": [{"name": "K", "components": [{"class": "Probe"}]}]},
      {"name": "H", "active": false}
    ]})";
    struct Case {
        const char* what;
        std::function<void(TestWorld&)> change;
        bool object, probe, running;  // what the next frame sees
    };
    const Case cases[] = {
        {"nothing", [](TestWorld&) {}, true, true, true},
        {"the object destroyed", [](TestWorld& w) { w.scene().destroy(*w.at("/B/K")); }, false, false, false},
        {"its parent destroyed", [](TestWorld& w) { w.scene().destroy(*w.at("/B")); }, false, false, false},
        {"the component disabled", [](TestWorld& w) { w.comp<Probe>("/B/K")->setEnabled(false); }, true, true,
         false},
        {"the object hidden", [](TestWorld& w) { w.at("/B/K")->setActive(false); }, true, true, false},
        {"its parent hidden", [](TestWorld& w) { w.at("/B")->setActive(false); }, true, true, false},
        {"moved under a hidden parent",
         [](TestWorld& w) { w.at("/B/K")->setParent(w.at("/H")); },
         true, true, false},
        // Freed at the end of a frame, its slots taken by a new object.
        {"freed and its slots reused",
         [](TestWorld& w) {
             w.scene().destroy(*w.at("/B/K"));
             w.step();
             rw::SceneObject& fresh = w.scene().createObject("K2", w.at("/A"));
             w.scene().addComponent(fresh, *probeClasses().find("Probe"));
         },
         false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        ASSERT_EQ(w.load(scene), "");
        auto& reader = w.at("/A")->add(std::make_unique<Reader>());
        reader.target = w.at("/B/K")->ref();
        reader.targetProbe = w.comp<Probe>("/B/K")->refAs<Probe>();
        rw::SoundMixer& mix = w.engine->audio();
        mix.addClip("hum", std::vector<float>(4410, 0.1f));
        const rw::VoiceId hum = mix.play("hum", {.loop = true, .owner = reader.targetProbe.any()});
        w.step(3);
        ASSERT_TRUE(reader.sawObject && reader.sawProbe && reader.sawRunning);
        ASSERT_TRUE(mix.isPlaying(hum));
        c.change(w);
        journal().clear();
        w.step();
        EXPECT_EQ(reader.sawObject, c.object);
        EXPECT_EQ(reader.sawProbe, c.probe);
        EXPECT_EQ(reader.sawRunning, c.running);
        EXPECT_EQ(std::count(journal().begin(), journal().end(), "K:frame"), c.running ? 1 : 0);
        EXPECT_EQ(mix.isPlaying(hum), c.running);
    }
}
