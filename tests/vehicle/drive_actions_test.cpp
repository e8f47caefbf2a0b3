// The game's actions and the car: the table defines each action once and
// the config file follows it; the keys and pads a player holds drive the
// car being driven through the actions, and only while a device feeds them.

#include <gtest/gtest.h>

#include "engine/action_input.h"
#include "engine/action_map.h"
#include "engine/engine.h"
#include "engine/physics/rigid_body.h"
#include "engine/player_config.h"
#include "tests/physics/physics_test_support.h"
#include "vehicle/drive_actions.h"
#include "vehicle/stunt_car_controller.h"

namespace {

constexpr float kEps = 1e-5f;

}  // namespace

// Each row pairs held controls and a forward speed with the input they must give. The wanted
// values are positional: throttle, steer, brake, handbrake, nitro. Speed settles what the reverse
// pedal means: at 10 it is brake 1, at 0 or -5 it is throttle -1. Key and stick steering are
// summed before the limit, so 0.8 plus 1 comes out as 1, while a stick at 0.1 counts as nothing.
TEST(DriveActions, HeldControlsMapToDrivingInput) {
    using C = DriveControls;
    using I = DriveInput;
    // Starts from default controls and lets the row's function set what it holds down, so a row
    // names just the controls that differ and can be written as one expression.
    auto make = [](auto fn) {
        C c;
        fn(c);
        return c;
    };
    struct Case {
        const char* what;
        C controls;
        float forwardSpeed;
        I want;
    } cases[] = {
        {"nothing held", C{}, 0, I{}},
        {"accelerate", make([](C& c) { c.accelerate = true; }), 0, I{1, 0, 0}},
        {"reverse pedal while rolling forward brakes", make([](C& c) { c.reverse = true; }), 10, I{0, 0, 1}},
        {"reverse pedal when stopped reverses", make([](C& c) { c.reverse = true; }), 0, I{-1, 0, 0}},
        {"reverse pedal while rolling back keeps reversing", make([](C& c) { c.reverse = true; }), -5, I{-1, 0, 0}},
        {"both pedals at a standstill: forward wins", make([](C& c) { c.accelerate = c.reverse = true; }), 0,
         I{1, 0, 0}},
        {"both pedals rolling forward: throttle and brake", make([](C& c) { c.accelerate = c.reverse = true; }), 10,
         I{1, 0, 1}},
        {"left and right cancel", make([](C& c) { c.left = c.right = true; }), 0, I{}},
        {"steer left", make([](C& c) { c.left = true; }), 0, I{0, -1, 0}},
        {"stick inside the dead zone", make([](C& c) { c.stickX = 0.1f; }), 0, I{}},
        {"stick and key add up, clamped", make([](C& c) { c.stickX = 0.8f; c.right = true; }), 0, I{0, 1, 0}},
        {"half right trigger", make([](C& c) { c.rightTrigger = 0.5f; }), 0, I{0.5f, 0, 0}},
        {"left trigger brakes partly", make([](C& c) { c.leftTrigger = 0.25f; }), 8, I{0, 0, 0.25f}},
        {"handbrake and nitro pass through", make([](C& c) { c.handbrake = c.nitro = true; }), 3,
         I{0, 0, 0, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mapping takes plain data, so this test needs no engine or scene.
        I got = mapDriveInput(c.controls, c.forwardSpeed);
        EXPECT_NEAR(got.throttle, c.want.throttle, kEps);
        EXPECT_NEAR(got.steer, c.want.steer, kEps);
        EXPECT_NEAR(got.brake, c.want.brake, kEps);
        EXPECT_EQ(got.handbrake, c.want.handbrake);
        EXPECT_EQ(got.nitro, c.want.nitro);
    }
}

TEST(DriveActions, TheGameDefinesItsActionsOnceAndTheSettingsFileFollows) {
    // The set is declared before the config that gets a pointer to it, so it is also destroyed
    // after it.
    rw::ActionSet set;
    actions::defineGameActions(set);
    const std::vector<std::string> names = {"accelerate", "brake", "steer_left", "steer_right",
                                            "handbrake",  "nitro", "camera",     "pause"};
    // This must stop the test on a mismatch, because the loop below indexes the set by position.
    // Comparing by position also fixes the order of definition, not just the names.
    ASSERT_EQ(set.all().size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(set.all()[i].name, names[i]);
    EXPECT_EQ(set.find("pause")->shortcuts, (std::vector<std::string>{"pause", "back"}));
    // Checked before the definition below, so that what is found for the horn later can come from
    // nowhere else.
    EXPECT_EQ(set.find("horn"), nullptr);

    // A new action is one definition: it gets its entries and default keys.
    set.define({"horn", "Horn", {"H", ""}, {"leftshoulder", ""}, {}});
    rw::PlayerConfig config("", nullptr, &set);
    EXPECT_EQ(config.get("key.horn"), "H");
    EXPECT_EQ(config.get("pad.horn"), "leftshoulder");
    // Setting an entry returns an error text, and an empty one means it was accepted. The klaxon
    // entry further down is refused because no action of that name was defined.
    EXPECT_EQ(config.set("key.horn", "J"), "");
    EXPECT_EQ(config.settings().controls.actionsFor(rw::InputDevice::Key, "J").at(0)->name, "horn");
    EXPECT_NE(config.set("key.klaxon", "J"), "");
    const auto entries = config.entryNames();
    // A count of exactly 1 catches both a missing entry and one listed twice, for a late action as
    // well as a built-in one.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "key.horn"), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "pad.nitro"), 1);
}

TEST(DriveActions, HeldActionsDriveTheCarOnlyWhileADeviceFeedsThem) {
    GameHarness h;
    ASSERT_EQ(h.loadJson(fixtureText("physics_car_track.json")), "");
    auto* car = h.at<StuntCarController>("/Car");
    ASSERT_NE(car, nullptr);
    h.step(1);
    rw::ActionInput& input = h.engine().input();

    // Headless: the actions feed nothing, and the driver's input stays.
    car->setInput(0, 0.5f, 0, false);
    // The action is held before the input is live. Five frames later throttle is still 0 and steer
    // still 0.5, the values given to the car directly.
    input.setState(actions::kAccelerate, true, 0);
    h.step(5);
    EXPECT_EQ(car->throttle, 0);
    EXPECT_EQ(car->steer, 0.5f);

    // The window feeds them: accelerate and steer right, then the nitro.
    input.setLive(true);
    // Accelerate is still held from the part above, so adding the steering is enough to get
    // throttle 1 and steer 1 once the input is live.
    input.setState(actions::kSteerRight, true, 0);
    h.step(60);
    EXPECT_EQ(car->throttle, 1);
    EXPECT_EQ(car->steer, 1);
    EXPECT_FALSE(car->nitro);
    // The dot product is the speed along the car's nose, so this proves that the car really moves
    // and that its fields were not merely filled in. The braking part below depends on it, since a
    // reverse pedal at a standstill means throttle -1 instead of brake 1.
    EXPECT_GT(rw::dot(h.at<rw::RigidBody>("/Car")->velocity(), car->transform().forward()), 3);
    input.setState(actions::kNitro, true, 0);
    h.step(2);  // a physics step comes every 0.02 s
    EXPECT_TRUE(car->nitro);

    // Brake while rolling forward brakes; let go of everything and it coasts.
    input.release();
    input.setState(actions::kBrake, true, 0);
    h.step(2);
    EXPECT_EQ(car->throttle, 0);
    EXPECT_EQ(car->brake, 1);
    // With nothing held, the live input must write zeros to the car again; otherwise the last
    // brake value would stick.
    input.release();
    h.step(2);
    EXPECT_EQ(car->brake, 0);
}

TEST(DriveActions, APressLastsUntilTheEndOfTheNextFrame) {
    GameHarness h;
    rw::ActionInput& input = h.engine().input();
    // A press can be read at once, before any frame has run, and the single frame stepped below
    // uses it up. Pause is read as well to show that a press belongs to one action.
    input.press(actions::kCamera);
    EXPECT_TRUE(input.pressed(actions::kCamera));
    EXPECT_FALSE(input.pressed(actions::kPause));
    h.step(1);
    EXPECT_FALSE(input.pressed(actions::kCamera));
    input.setState(actions::kAccelerate, true, 1.5f);
    EXPECT_EQ(input.axis(actions::kAccelerate), 1);  // clamped to its travel
    // The lower end of the range: a value of -1 on release reads back as 0.
    input.setState(actions::kAccelerate, false, -1);
    EXPECT_EQ(input.axis(actions::kAccelerate), 0);
}
