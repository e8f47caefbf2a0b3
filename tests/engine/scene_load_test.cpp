// Scene loading by name, survival of loads, and the loader's refusals.

#include "engine/widgets/button.h"
#include "tests/engine/test_world.h"

TEST(SceneLoad, LoadTakesEffectAtEndOfFrameAndOnlySurvivorsRemain) {
    TestWorld w;
    ASSERT_EQ(w.engine->loadSceneNow("First"), "");
    // A reference turns false once its object is gone, so it can still be tested after the load,
    // where a raw pointer would dangle.
    rw::ObjectRef menu = w.at("/Menu")->ref();
    rw::CompRef<Keeper> keeper = Keeper::Instance;
    ASSERT_TRUE(keeper);
    // Leaves a routine in the middle of its 3 s wait, so that the load has one to end.
    w.comp<Probe>("/Menu")->startRoutine("waitThenLog");
    w.step();
    journal().clear();

    // Only requests the load; the switch happens within the next step, unlike loadSceneNow, which
    // is finished when it returns.
    w.engine->loadScene("Second");
    EXPECT_EQ(w.engine->sceneName(), "First");  // not yet
    EXPECT_TRUE(menu);
    w.step();
    EXPECT_EQ(w.engine->sceneName(), "Second");
    EXPECT_FALSE(menu);
    EXPECT_TRUE(keeper);  // survived, same instance
    EXPECT_EQ(Keeper::Instance, keeper);
    // The new scene may refer to a survivor; old routines ended without resuming.
    EXPECT_EQ(w.comp<Probe>("/Level")->other.get(), w.at("/Ads"));
    // 300 frames are 5 s, past the 3 s at which the menu's routine would have woken.
    w.step(300);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "Menu:routine-end"), 0);
    std::vector<std::string> expected{"Menu:ending", "Level:created", "Level:first"};
    // Only the first three lines count, so what later frames log does not matter. They show the
    // order of the switch: the old scene ends before the new one's objects are created.
    std::vector<std::string> got(journal().begin(), journal().begin() + 3);
    EXPECT_EQ(got, expected);
}

TEST(SceneLoad, LoadingTheSameSceneAgainMakesANewKeeperInstance) {
    TestWorld w;
    ASSERT_EQ(w.engine->loadSceneNow("First"), "");
    rw::CompRef<Keeper> first = Keeper::Instance;
    // The Keeper of the first load survives this one, while the file brings its own, which takes
    // over Instance. Code that holds the old reference therefore keeps a living but no longer
    // current object.
    ASSERT_EQ(w.engine->loadSceneNow("First"), "");
    EXPECT_TRUE(first);  // the earlier one stays alive
    EXPECT_FALSE(Keeper::Instance == first);
    EXPECT_EQ(w.scene().instancesOf("Keeper").size(), 2u);
}

TEST(SceneLoad, ABadFileIsRefusedAndTheCurrentSceneStays) {
    TestWorld w;
    ASSERT_EQ(w.engine->loadSceneNow("First"), "");
    // Taken before the refused load, to show that it neither removes objects of the running scene
    // nor adds some of its own.
    size_t before = w.scene().objectCount();
    std::string err = w.engine->loadSceneNow("Broken");
    EXPECT_NE(err.find("Broken.json"), std::string::npos) << err;
    EXPECT_NE(err.find("/Level"), std::string::npos) << err;
    EXPECT_NE(err.find("Probe.other"), std::string::npos) << err;
    EXPECT_EQ(w.engine->sceneName(), "First");
    EXPECT_EQ(w.scene().objectCount(), before);
    EXPECT_NE(w.at("/Menu"), nullptr);
    // A frame-time load of a bad file is reported, not half-done.
    w.engine->loadScene("Broken");
    // loadScene hands back no error, so a failure during the frame has to be fetched afterwards
    // with takeLoadError.
    w.step();
    EXPECT_NE(w.engine->takeLoadError().find("reference to nothing"), std::string::npos);
    EXPECT_EQ(w.engine->sceneName(), "First");
    EXPECT_NE(w.at("/Menu"), nullptr);
    EXPECT_NE(w.engine->loadSceneNow("Missing").find("cannot read"), std::string::npos);
}

// A scene text and a part of the message its refusal must contain. An empty mustSay marks a text
// that must load instead.
struct BadScene {
    const char* json;
    const char* mustSay;
};

TEST(SceneLoad, RefusalsNameTheFileObjectAndField) {
    // Some cases sit right at a limit. 4294967296 is 2 to the power 32, one more than 32 bits can
    // hold, and 1e999 is too large for a double, so the JSON parser itself refuses it. The peer
    // "/A" loads because A carries a Probe, while "/B" exists but has none.
    const BadScene cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"class": "Nope"}]}]})", "unknown component class \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"class": "Probe", "cuont": 1}]}]})", "object /A: field Probe.cuont: unknown field"},
        {R"({"objects": [{"name": "A", "components": [{"class": "Probe", "count": "three"}]}]})", "field Probe.count: expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"class": "Probe", "count": 1.5}]}]})", "expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"class": "Probe", "count": 4294967296}]}]})", "32-bit"},
        {R"({"objects": [{"name": "A", "components": [{"class": "Probe", "flag": 1}]}]})", "Probe.flag: expected true or false"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"class": "Probe", "other": "/A/C"}]}]}]})", "object /A/B: field Probe.other: reference to nothing: \"/A/C\""},
        {R"({"objects": [{"name": "A", "components": [{"class": "Probe", "peer": "/A"}]}, {"name": "B"}]})", ""},
        {R"({"objects": [{"name": "A", "components": [{"class": "Probe", "peer": "/B"}]}, {"name": "B"}]})", "no Probe component on \"/B\""},
        {R"({"objects": [{"name": "A", "components": [{"class": "Probe", "list": ["/A", "/Q"]}]}]})", "Probe.list[1]: reference to nothing"},
        {R"({"objects": [{"name": "A", "position": [0, 1]}]})", "object /A: field position"},
        {R"({"objects": [{"name": "A", "colour": "red"}]})", "field colour: unknown key"},
        {R"({"objects": [{"tag": "Player"}]})", "every object needs a string name"},
        {R"({"objects": [{"name": "A", "components": [{"class": "Button", "onTap": [{"target": "/A:Probe", "op": "bump"}]}]}]})", "no Probe component"},
        {R"({"objects": [{"name": "A", "components": [{"class": "Probe"}, {"class": "Button", "onTap": [{"target": "/A:Probe", "op": "bunp"}]}]}]})", "no operation \"bunp\""},
        {R"({"objects": [{"name": "A", "components": [{"class": "Probe"}, {"class": "Button", "onTap": [{"target": "/A:Probe", "op": "add"}]}]}]})", "needs an integer arg"},
        {R"({"objects": [{"name": "A", "components": [{"class": "Probe"}, {"class": "Button", "onTap": [{"target": "/A:Probe", "op": "bump", "arg": 2}]}]}]})", "takes no arg"},
        {R"({"objects": [{"name": "A"},)", "malformed JSON"},
        {R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})", "malformed JSON: [json.exception.out_of_range.406] number overflow"},
        {R"({"things": []})", "\"objects\" array"},
        {R"({"objects": [{"name": "A:B"}]})", "object /A:B: field name: a name must be non-empty, without '/' or ':'"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B/C"}]}]})", "without '/' or ':'"},
    };
    for (const BadScene& c : cases) {
        // A new world for each case, so the object count of zero checked below speaks for this
        // file alone.
        TestWorld w;
        std::string err = w.load(c.json);
        if (std::string(c.mustSay).empty()) {
            EXPECT_EQ(err, "") << c.json;
            continue;
        }
        // A refusal has to name its source too; inline.json is the name under which load reports
        // text given directly.
        EXPECT_NE(err.find("inline.json"), std::string::npos) << err;
        EXPECT_NE(err.find(c.mustSay), std::string::npos) << "got: " << err;
        // Nothing of a refused file is left behind.
        EXPECT_EQ(w.scene().objectCount(), 0u) << c.json;
        EXPECT_TRUE(w.scene().roots().empty());
    }
}

TEST(SceneLoad, FieldsTransformsAndBindingsAreApplied) {
    TestWorld w;
    ASSERT_EQ(w.load(R"({"objects": [
      {"name": "A", "tag": "Player", "position": [1, 2, 3], "euler": [0, 90, 0], "scale": [2, 2, 2],
       "components": [{"class": "Probe", "count": 99, "count": 7, "speed": 0.5, "label": "x y", "list": ["/A", "/B"]}],
       "children": [{"name": "C", "position": [0, 0, 1]}]},
      {"name": "B", "active": false, "components": [
        {"class": "Button", "onTap": [{"target": "/A", "op": "add", "arg": 5}, {"target": "/A:Probe", "op": "bump"}]}]}
    ]})"), "");
    auto* p = w.comp<Probe>("/A");
    EXPECT_EQ(p->count, 7);  // of duplicate keys the last one counts
    EXPECT_FLOAT_EQ(p->speed, 0.5f);
    EXPECT_EQ(p->label, "x y");
    ASSERT_EQ(p->list.size(), 2u);
    // B stands after A in the file, so references can only be resolved once all objects have been
    // created. An inactive object is found as well.
    EXPECT_EQ(p->list[1].get(), w.at("/B"));
    // A child one unit forward of a parent turned 90 degrees clockwise and scaled 2 sits 2 units to its right.
    rw::Vec3 c = w.at("/A/C")->transform().position();
    // The child's (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved by the
    // parent's (1, 2, 3), which gives (3, 2, 3).
    EXPECT_NEAR(c.x, 3, 1e-5);
    EXPECT_NEAR(c.y, 2, 1e-5);
    EXPECT_NEAR(c.z, 3, 1e-5);
    auto* b = w.comp<rw::Button>("/B");
    EXPECT_FALSE(b->press());  // inactive object
    w.at("/B")->setActive(true);
    EXPECT_TRUE(b->press());
    // 7 from the file, 5 from add and 1 from bump. The press refused while B was inactive added
    // nothing, and the target "/A" without a component name still reached the Probe's add.
    EXPECT_EQ(p->count, 13);
}

// Deeply nested files are refused with a clear message, never by running
// out of stack, wherever the nesting is; a deep but sane scene loads.
TEST(SceneLoad, DeepNestingIsRefusedPastTheStatedDepth) {
    // Builds a chain of nested objects with a leaf at the end. Each step adds two levels of JSON,
    // an object and its children array.
    auto children = [](int depth) {
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += R"({"name": "N", "children": [)";
            close += "]}";
        }
        return R"({"objects": [)" + open + R"({"name": "Leaf"})" + close + "]}";
    };
    // Puts the nesting inside a field's value instead, where no scene objects are involved, so a
    // limit on child depth alone would not catch it.
    auto deepField = [](int depth) {
        return R"({"objects": [{"name": "A", "components": [{"class": "Probe", "count": )" + std::string(depth, '[') +
               std::string(depth, ']') + "}]}]}";
    };
    // The last text never closes its brackets, so the depth has to be noticed while reading,
    // before the missing ends make it malformed.
    for (const std::string& json : {children(10000), children(20000), deepField(20000), std::string(20000, '[')}) {
        TestWorld w;
        std::string err = w.load(json);
        EXPECT_NE(err.find("inline.json: nested deeper than 128 levels"), std::string::npos) << err.substr(0, 200);
        EXPECT_EQ(w.scene().objectCount(), 0u);
    }
    TestWorld w;
    // 60 steps make 2 outer levels + 120 + 1 for the leaf = 123, just under the limit of 128.
    ASSERT_EQ(w.load(children(60)), "");
    // The 60 nested objects and the leaf.
    EXPECT_EQ(w.scene().objectCount(), 61u);
    // At the stated depth the nesting is not what refuses it; one more is.
    auto lists = [](size_t n) { return std::string(n, '[') + std::string(n, ']'); };
    // A bare list is no scene, so this load may fail for another reason; only the nesting message
    // must be absent.
    EXPECT_EQ(w.load(lists(rw::kMaxSceneNesting)).find("nested deeper"), std::string::npos);
    EXPECT_NE(w.load(lists(rw::kMaxSceneNesting + 1)).find("nested deeper than 128"), std::string::npos);
}
