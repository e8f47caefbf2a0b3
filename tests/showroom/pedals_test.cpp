// The spin preview's hold pedals: pressed and released through their
// operations (as a bound button or the driver calls them), they ramp the
// spin speed input between 0 and 300; the input turns its wheels.

#include <gtest/gtest.h>

#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/scene_object.h"
#include "engine/visual/spin_speed_input.h"
#include "showroom/accelerator_pedal.h"
#include "showroom/brake_pedal.h"
#include "tests/support/game_harness.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The null in the wheels list makes stepping pass over an empty slot beside the real wheel. The
// wheel starts yawed 90 degrees so that its own x axis differs from the world's. Gas stands before
// Brake, and the case with both held near the top depends on that order.
const char* kShowroom = R"({"objects": [
  {"name": "Spinner", "components": [{"class": "SpinSpeedInput", "wheels": ["/Wheel", null]}]},
  {"name": "Wheel", "euler": [0, 90, 0]},
  {"name": "Canvas", "children": [
    {"name": "Gas", "components": [{"class": "RepeatButton_Accelerate", "input": "/Spinner"}]},
    {"name": "Brake", "components": [{"class": "RepeatButton_Brake", "input": "/Spinner"}]}]}
]})";

struct Showroom {
    GameHarness h;
    rw::SpinSpeedInput* input = nullptr;
    Showroom() {
        EXPECT_EQ(h.loadJson(kShowroom), "");
        input = h.at<rw::SpinSpeedInput>("/Spinner");
    }
    // Through the declared operations, as the driver's `call` does.
    void call(const char* path, const char* op) {
        // The pedal must be the first component of its object, as it is in the scene above. A
        // failed ASSERT leaves only this helper, so the calling test runs on.
        rw::SceneObject* o = h.path(path);
        ASSERT_NE(o, nullptr);
        rw::Component* c = o->components().front().get();
        const rw::OpInfo* info = c->classInfo()->op(op);
        ASSERT_NE(info, nullptr) << op;
        info->call(*c, 0);
    }
};

}  // namespace

TEST(RepeatButtons, RampTheSpeedWithinZeroTo300WhileHeld) {
    struct Case {
        const char* name;
        float start;
        bool gas, brake;
        float timeScale;
        int frames;
        float want;
    };
    // With both held the speed changes by 10 - 40 = -30 per second, so 150 ends at 120. Near the
    // top, 299.9 + 10/60 is cut to 300, the brake takes 40/60 in the same frame, and 59 more
    // frames at -0.5 leave about 269.83. At half time scale, 60 frames are half a second of game
    // time: 10 * 0.5 = 5.
    const Case cases[] = {
        {"gas: 10 per second", 0, true, false, 1, 60, 10},
        {"brake: 40 per second", 100, false, true, 1, 60, 60},
        {"brake stops at 0", 10, false, true, 1, 60, 0},
        {"gas stops at 300", 295, true, false, 1, 60, 300},
        {"above 300 brought down by the first step", 350, true, false, 1, 1, 300},
        {"both held: both ramps", 150, true, true, 1, 60, 120},
        // Gas first (scene order): capped at 300 in the first frame, then -0.5 a frame.
        {"both held near the top", 299.9f, true, true, 1, 60, 300 - 40.0f / 60 - 59 * 0.5f},
        {"both held near the bottom", 0.1f, true, true, 1, 60, 0},
        {"half speed", 0, true, false, 0.5f, 60, 5},
        {"time scale 0", 150, true, true, 0, 60, 150},
        {"nothing held", 150, false, false, 1, 60, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Showroom s;
        s.input->speed = c.start;
        s.h.engine().clock().setTimeScale(c.timeScale);
        if (c.gas) s.call("/Canvas/Gas", "pointerDown");
        if (c.brake) s.call("/Canvas/Brake", "pointerDown");
        for (int i = 0; i < c.frames; ++i) {
            s.h.step(1, kFrame);
            // Checked after each step, since a speed that left the range midway could still end on
            // the wanted value.
            if (c.gas || c.brake) {
                EXPECT_GE(s.input->speed, 0);
                EXPECT_LE(s.input->speed, 300);
            }
        }
        EXPECT_NEAR(s.input->speed, c.want, 1e-3f);
    }
}

TEST(RepeatButtons, ReleaseStopsTheRamp) {
    Showroom s;
    auto* gas = s.h.at<AcceleratorPedal>("/Canvas/Gas");
    s.call("/Canvas/Gas", "pointerDown");
    EXPECT_TRUE(gas->pressed());
    s.h.step(30, kFrame);
    s.call("/Canvas/Gas", "pointerUp");
    EXPECT_FALSE(gas->pressed());
    const float held = s.input->speed;
    EXPECT_NEAR(held, 5, 1e-3f);
    s.h.step(30, kFrame);
    EXPECT_EQ(s.input->speed, held);
    // A pedal without an input does nothing.
    s.h.at<BrakePedal>("/Canvas/Brake")->input = {};
    // The gas is already released, so only the brake could move the speed: ten frames at 40 per
    // second would take off about 6.7 and bring 5 down to 0.
    s.call("/Canvas/Brake", "pointerDown");
    s.h.step(10, kFrame);
    EXPECT_EQ(s.input->speed, held);
}

TEST(SpinSpeedInput, TurnsItsWheelsBySpeedDegreesPerFrameAboutTheirOwnX) {
    Showroom s;
    rw::Transform& wheel = s.h.path("/Wheel")->transform();
    const rw::Vec3 axle = wheel.right();  // its own x, not the world's
    EXPECT_EQ(s.input->accelerationFactor, 10);
    EXPECT_EQ(s.input->brakeFactor, 40);
    s.input->speed = 4.5f;
    const rw::Vec3 up0 = wheel.up();
    s.h.step(20, kFrame);  // 90 degrees
    EXPECT_NEAR(dot(wheel.right(), axle), 1, 1e-5f);
    EXPECT_NEAR(dot(wheel.up(), up0), 0, 1e-4f);
    // This fixes the direction: a turn of 90 degrees the other way would pass both checks above
    // but give +1 here.
    EXPECT_NEAR(dot(wheel.forward(), up0), -1, 1e-4f);
}
