// Nitro pickups: a car body without gravity glides along +z through
// pickup trigger volumes that face +x, so a boost shows as sideways speed.
// The zoom runs on the main camera; `NOS` is class-wide, so every test
// starts it afresh.

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene.h"
#include "engine/camera_view.h"
#include "engine/visual/sprite_view.h"
#include "tests/physics/physics_test_support.h"
#include "vehicle/boost_child_enabler.h"
#include "vehicle/boost_pickup.h"

using rw::Vec3;

namespace {

// Frame length for the tests that only watch the zoom. Steps that move the car use 0.02 s instead,
// so the zoom factor's growth per step differs between the two: 0.1 * 0.02 against 0.1 / 60.
constexpr double kFrame = 1.0 / 60.0;
const char* kBodyChild = R"({"name": "Body", "components": [{"class": "Collider", "size": [1.5, 0.5, 2]}]})";
// The leading comma matters: the text is spliced in behind a component that is already in the
// list, and an empty string leaves that list as it was.
const char* kRootCollider = R"(, {"class": "Collider", "size": [2, 1, 4]})";

// One pickup object as scene text. The yaw of 90 degrees turns its forward axis to +x, which is
// the direction of the push. The 8 m deep volume is centred on z, so a pickup at 12 reaches from 8
// to 16. The trailing comma lets several results be joined with +, as the three-pickup test does.
std::string pickup(const std::string& name, float z, int max = 80) {
    return R"({"name": ")" + name + R"(", "position": [0, 1, )" + std::to_string(z) +
           R"(], "euler": [0, 90, 0], "components": [{"class": "Collider", "trigger": true, "size": [8, 4, 8]},
            {"class": "SpriteView", "sprite": "nitro"}, {"class": "BoostPickup", "Max": )" +
           std::to_string(max) + "}]},";
}

// Text substitutions for the scene fixture, held as strings because they are pasted in unparsed.
// By default a tagged car of mass 1200 has its collider on a child only, and the main camera
// starts at 60 degrees.
struct BoostRun {
    std::string pickups = pickup("Nitro", 12);
    std::string tag = "Player";
    std::string mass = "1200";
    std::string rootCollider;
    std::string children = kBodyChild;
    std::string fov = "60";
    std::string main = "true";
};

struct Boost {
    GameHarness h;
    rw::RigidBody* rb = nullptr;
    explicit Boost(const BoostRun& run = {}) {
        std::string text = fill(fixtureText("vehicle_boost_run.json"),
                                {{"PICKUPS", run.pickups}, {"TAG", run.tag}, {"MASS", run.mass},
                                 {"ROOT_COLLIDER", run.rootCollider}, {"CHILDREN", run.children},
                                 {"FOV", run.fov}, {"MAIN", run.main}});
        EXPECT_EQ(h.loadJson(text), "");
        rb = h.at<rw::RigidBody>("/CarRoot");
        // One step runs before the log is emptied, so lines from loading and the first frame don't
        // show up in what a test compares.
        h.step(1, 0.02);
        h.takeLog();
    }
    rw::CameraView& cam() { return *h.at<rw::CameraView>("/MainCam"); }
    // The scene's shared zoom flag, as its pickups see it.
    bool zoom() { return h.scene().latest<BoostPickup>()->zoomRunning(); }
    void setZoom(bool on) { h.scene().latest<BoostPickup>()->setZoomRunning(on); }
    // Puts the car at z and sends it along +z at 20 m/s, no sideways speed.
    void launchFrom(float z) {
        // The whole velocity is overwritten, so sideways speed from an earlier boost is gone and a
        // second boost again reads 12, not 24.
        h.path("/CarRoot")->transform().setPosition({0, 1, z});
        rb->setVelocity({0, 0, 20});
    }
    // Physics steps of 0.02 s (one per frame) until the car passes z.
    void driveTo(float z) {
        // At 20 m/s a step covers 0.4 m, so 30 m takes about 75 steps. The cap of 400 only keeps a
        // car that never arrives from looping forever; it reports no failure itself.
        for (int i = 0; i < 400 && h.path("/CarRoot")->transform().position().z < z; ++i) h.step(1, 0.02);
    }
};

}  // namespace

// The log tells two stages apart: the line with the object's name appears once a root has been
// reached from a child collider, and the bare "Nos" only when that root also carries the tag. The
// last case stops between the two, with one line and no push.
TEST(BoostPickup, OnlyTheRootReachedThroughAParentIsTested) {
    struct Case {
        const char* name;
        std::string tag, rootCollider, children;
        std::vector<std::string> log;
        float sideways;
    };
    const std::string taggedChild =
        R"({"name": "Body", "tag": "Player", "components": [{"class": "Collider", "size": [1.5, 0.5, 2]}]})";
    const std::string grandchild =
        R"({"name": "Frame", "children": [{"name": "Bumper", "components": [{"class": "Collider", "size": [1, 1, 1]}]}]})";
    const std::vector<std::string> boosted = {"Nos :CarRoot (SceneObject)", "Nos"};
    const Case cases[] = {
        {"untagged child collider", "Player", "", kBodyChild, boosted, 12},
        {"collider deeper down", "Player", "", grandchild, boosted, 12},
        // The root's own collider yields no candidate; the child's does.
        {"root and child colliders", "Player", kRootCollider, kBodyChild, boosted, 12},
        {"only a root collider", "Player", kRootCollider, "", {}, 0},
        {"tag on the child, not the root", "Untagged", "", taggedChild, {"Nos :CarRoot (SceneObject)"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoostRun run;
        run.tag = c.tag;
        run.rootCollider = c.rootCollider;
        run.children = c.children;
        Boost b(run);
        b.launchFrom(0);
        b.driveTo(30);
        std::vector<std::string> nos;
        // The prefix match is case-sensitive, which drops the zoom's own "NOS :" lines; their
        // number depends on how many frames the drive takes.
        for (auto& l : b.h.takeLog())
            if (l.rfind("Nos", 0) == 0) nos.push_back(l);
        EXPECT_EQ(nos, c.log);
        EXPECT_NEAR(b.rb->velocity().x, c.sideways, 1e-3f);
        EXPECT_NEAR(b.rb->velocity().z, 20, 1e-3f);
        // The sprite must stay visible exactly in the cases without a boost.
        EXPECT_EQ(b.h.at<rw::SpriteView>("/Nitro")->enabled(), c.sideways == 0);
    }
}

// The masses span a factor of 50000, so a push that was divided by mass could not give 12 in all
// three runs.
TEST(BoostPickup, TwelveMetresPerSecondAlongThePickupWhateverTheMass) {
    for (const char* mass : {"1", "1200", "50000"}) {
        SCOPED_TRACE(mass);
        BoostRun run;
        run.mass = mass;
        Boost b(run);
        b.launchFrom(0);
        b.driveTo(30);
        EXPECT_NEAR(b.rb->velocity().x, 12, 1e-3f);
        EXPECT_NEAR(b.rb->velocity().y, 0, 1e-3f);
        EXPECT_TRUE(b.zoom());  // the zoom is under way
        // Hidden, but the volume stays.
        EXPECT_FALSE(b.h.at<rw::SpriteView>("/Nitro")->enabled());
        EXPECT_TRUE(b.h.at<rw::Collider>("/Nitro")->enabled());
    }
}

TEST(BoostPickup, TheSamePickupBoostsAgainAndItsSecondZoomStartsFaster) {
    Boost b;
    auto* pickup = b.h.at<BoostPickup>("/Nitro");
    b.launchFrom(0);
    b.driveTo(30);
    ASSERT_NEAR(b.rb->velocity().x, 12, 1e-3f);
    int frames = 0;
    while (b.zoom() && frames++ < 2000) b.h.step(1, kFrame);
    ASSERT_FALSE(b.zoom());
    EXPECT_FLOAT_EQ(b.cam().fov, 60);
    const float left = pickup->zoomFactor();
    EXPECT_GT(left, 0.2f);  // never reset
    // At a factor of 1 the lerp lands on Max, which ends the zoom. The factor can therefore pass 1
    // by no more than one frame's growth.
    EXPECT_LE(left, 1.0f + 0.1f * float(kFrame));

    b.launchFrom(0);
    // Stepping stops on the very frame the flag comes on, because the checks below look at the
    // state between the trigger and the next physics step.
    frames = 0;
    while (!b.zoom() && frames++ < 400) b.h.step(1, 0.02);
    ASSERT_TRUE(b.zoom());
    // That frame's zoom step already ran, with the factor left over.
    EXPECT_FLOAT_EQ(b.cam().fov, rw::lerp(60.0f, 80.0f, left));
    EXPECT_FLOAT_EQ(pickup->zoomFactor(), left + 0.1f * 0.02f);
    // The push is taken up by the next physics step.
    EXPECT_NEAR(b.rb->pendingVelocityChange().x, 12, 1e-3f);
    b.h.step(1, 0.02);
    EXPECT_NEAR(b.rb->velocity().x, 12, 1e-3f);
}

TEST(BoostPickup, FirstZoomStepOfAFreshPickup) {
    Boost b;
    auto* pickup = b.h.at<BoostPickup>("/Nitro");
    b.setZoom(true);
    b.h.step(1, kFrame);
    // The lerp covers 0.01 of the way from 60 to 80, which is 0.2 degrees. The factor grows only
    // after it has been used, so this step still sees 0.01.
    EXPECT_FLOAT_EQ(b.cam().fov, 60.2f);
    EXPECT_FLOAT_EQ(pickup->zoomFactor(), 0.01f + 0.1f * float(kFrame));
    b.h.step(1, kFrame);
    // Each line holds the view as it was before that step moved it, hence 60 first and 60.2
    // second.
    EXPECT_EQ(b.h.takeLog(), (std::vector<std::string>{"NOS :60", "NOS :60.2"}));
    // Scaled time: at time scale 0 the factor stops growing.
    b.h.engine().clock().setTimeScale(0);
    float t = pickup->zoomFactor();
    b.h.step(3, kFrame);
    EXPECT_FLOAT_EQ(pickup->zoomFactor(), t);
}

TEST(BoostPickup, EveryPickupRunsTheZoomStep) {
    BoostRun run;
    run.pickups = pickup("NitroA", 12) + pickup("NitroB", 40) + pickup("NitroC", 80);
    Boost b(run);
    b.setZoom(true);
    b.h.step(1, kFrame);
    // The three pickups share one camera but each has its own factor, still 0.01 here. The view
    // goes from 60 to 60.2, 60.398 and then about 60.594 within one frame.
    const float once = rw::lerp(60.0f, 80.0f, 0.01f), twice = rw::lerp(once, 80.0f, 0.01f);
    auto log = b.h.takeLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "NOS :60");
    EXPECT_EQ(log[1], "NOS :60.2");
    // Only a prefix is compared, since the last printed digits of 60.398 depend on float rounding.
    EXPECT_EQ(log[2].rfind("NOS :60.39", 0), 0u) << log[2];
    EXPECT_FLOAT_EQ(b.cam().fov, rw::lerp(twice, 80.0f, 0.01f));
    b.h.step(1, kFrame);
    EXPECT_EQ(b.h.takeLog().size(), 3u);
}

TEST(BoostPickup, AMaxAtOrBelowTheViewEndsTheZoomAtOnce) {
    struct Case {
        const char* fov;
        int max;
        const char* line;  // the one log line when the zoom ends at once
    };
    // In the last case the first step moves the view only from 75.5 to 75.545, still short of 80,
    // so the zoom goes on.
    const Case cases[] = {{"60", 60, "NOS :60"}, {"60", 45, "NOS :60"}, {"70", 65, "NOS :70"}, {"75.5", 80, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fov) + " towards " + std::to_string(c.max));
        BoostRun run;
        run.fov = c.fov;
        run.pickups = pickup("Nitro", 12, c.max);
        Boost b(run);
        b.setZoom(true);
        b.h.step(1, kFrame);
        if (c.line) {
            EXPECT_FALSE(b.zoom());
            // Ending the zoom sets the view to 60, not to the value it started from: the camera
            // authored at 70 ends at 60 too.
            EXPECT_FLOAT_EQ(b.cam().fov, 60);
            EXPECT_EQ(b.h.takeLog(), std::vector<std::string>{c.line});
        } else {
            EXPECT_TRUE(b.zoom());  // still below zoomFov
            EXPECT_EQ(b.h.takeLog(), std::vector<std::string>{"NOS :75.5"});
        }
    }
}

// The whole step is skipped, not just the camera change: the factor stays at 0.01 and nothing is
// logged, while the flag stays set.
TEST(BoostPickup, WithoutAMainCameraTheZoomWaits) {
    BoostRun run;
    run.main = "false";
    Boost b(run);
    b.setZoom(true);
    b.h.step(5, kFrame);
    EXPECT_TRUE(b.zoom());
    EXPECT_FLOAT_EQ(b.cam().fov, 60);
    EXPECT_FLOAT_EQ(b.h.at<BoostPickup>("/Nitro")->zoomFactor(), 0.01f);
    EXPECT_TRUE(b.h.takeLog().empty());
}

// "Old" comes first in the scene and has the same tag, but it is inactive and must be passed over.
// Smoke shows that only the first child is switched on.
TEST(BoostChildEnabler, SwitchesOnTheFirstChildOfTheBoostEffect) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(R"({"objects": [
      {"name": "Old", "tag": "booost", "active": false, "children": [{"name": "Flames", "active": false}]},
      {"name": "BoostEffect", "tag": "booost",
       "children": [{"name": "Flames", "active": false}, {"name": "Smoke", "active": false}]},
      {"name": "Enabler", "components": [{"class": "BoostChildEnabler"}]}]})"),
              "");
    h.step(1, kFrame);
    auto* e = h.at<BoostChildEnabler>("/Enabler");
    EXPECT_EQ(e->boostEffect_.get(), h.path("/BoostEffect"));  // the first active one
    EXPECT_TRUE(h.path("/BoostEffect/Flames")->activeSelf());
    EXPECT_FALSE(h.path("/BoostEffect/Smoke")->activeSelf());
    EXPECT_FALSE(h.path("/Old/Flames")->activeSelf());

    // One without children, or none at all: nothing to switch on.
    ASSERT_EQ(h.loadJson(R"({"objects": [{"name": "BoostEffect", "tag": "booost"},
      {"name": "Enabler", "components": [{"class": "BoostChildEnabler"}]}]})"),
              "");
    h.step(1, kFrame);
    // The component is looked up again after each load, because the earlier pointer belongs to the
    // scene that was replaced.
    EXPECT_EQ(h.at<BoostChildEnabler>("/Enabler")->boostEffect_.get(), h.path("/BoostEffect"));
    ASSERT_EQ(h.loadJson(R"({"objects": [{"name": "Enabler", "components": [{"class": "BoostChildEnabler"}]}]})"), "");
    h.step(1, kFrame);
    EXPECT_EQ(h.at<BoostChildEnabler>("/Enabler")->boostEffect_.get(), nullptr);
}
