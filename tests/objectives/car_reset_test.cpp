// The car reset: reset points record the car as it drives through them,
// and the controller's resetCar puts it back at the last one, undoing the
// failure but not the mute, the spikes or the spin.

#include <algorithm>

#include "engine/physics/chase_camera.h"
#include "objectives/car_reset.h"
#include "tests/support/objectives_course.h"

namespace {

CarReset& controllerOf(Course& c) { return *c.object("/ResetController").component<CarReset>(); }

// Matches whole lines only, so a line with anything before or after the text isn't counted.
int count(const std::vector<std::string>& lines, const std::string& line) {
    return int(std::count(lines.begin(), lines.end(), line));
}

// Compares position in full but heading only through forward's x and z, so a difference in roll
// would pass unnoticed.
void expectAt(Course& c, const std::string& point) {
    rw::Transform& p = c.object(point).transform();
    rw::Transform& car = c.car().transform();
    EXPECT_NEAR((car.position() - p.position()).length(), 0, 1e-4f);
    EXPECT_NEAR(car.forward().x, p.forward().x, 1e-4f);
    EXPECT_NEAR(car.forward().z, p.forward().z, 1e-4f);
}

}  // namespace

TEST(CarReset, AfterPassingAThenBASpikeFailResetsTheCarAtB) {
    Course c;
    // The drive crosses both reset points before it reaches the spikes, and each crossing logs one
    // line, hence the count of two below.
    ASSERT_TRUE(c.driveUntil([&] { return c.shown("/Blast"); }, 12));
    EXPECT_EQ(count(c.h.takeLog(), "Carponsettt"), 2);
    CarReset& ctl = controllerOf(c);
    EXPECT_EQ(ctl.carToReset.get(), &c.car());
    EXPECT_EQ(ctl.resetPoint.get(), &c.object("/ResetB"));
    // With the input released, 5.05 s outlasts the five-second delay before the fail panel, which
    // also drops the time scale to 0.001.
    c.controller().setInput(0, 0, 0, false);
    c.advance(5.05);
    ASSERT_TRUE(c.shown("/Canvas/FailPanel"));
    ASSERT_FLOAT_EQ(c.engine().clock().timeScale(), 0.001f);

    // A spike hit leaves the chase camera running, so it is switched off by hand here; otherwise
    // the later check that the reset enables it would prove nothing.
    c.object("/DriveCam").component<rw::ChaseCamera>()->setEnabled(false);
    c.body().setAngularVelocity({0, 2, 0});
    ctl.resetCar();
    expectAt(c, "/ResetB");
    EXPECT_EQ(c.body().velocity(), (rw::Vec3{0, 0, 0}));
    EXPECT_EQ(c.body().angularVelocity(), (rw::Vec3{0, 2, 0}));  // the spin is kept
    EXPECT_TRUE(c.object("/DriveCam").component<rw::ChaseCamera>()->enabled());
    EXPECT_FALSE(c.shown("/Canvas/FailText"));
    EXPECT_FALSE(c.shown("/Canvas/FailPanel"));
    EXPECT_TRUE(c.shown("/Canvas/RcPanel"));
    EXPECT_EQ(c.engine().clock().timeScale(), 1);
    // What the reset leaves: the mute, the hidden spikes, the explosion.
    EXPECT_EQ(c.engine().listenerVolume(), 0);
    EXPECT_FALSE(c.shown("/SpikesRig/Spikes"));
    EXPECT_TRUE(c.shown("/Blast"));

    // Back inside B, the car is recorded there again; a second reset puts
    // it at the same place.
    c.advance(1);
    // The second before this is a full second of game time only because the first reset restored
    // the time scale; at 0.001 it would be a millisecond.
    ctl.resetCar();
    expectAt(c, "/ResetB");
    EXPECT_EQ(ctl.resetPoint.get(), &c.object("/ResetB"));
}

TEST(CarReset, WithoutTheControllerTagNothingIsRecordedAndTheResetDoesNothing) {
    Course c;
    // Only the tag goes: the object and its component stay, so controllerOf still finds them by
    // path. The crossing is still logged once, which shows that the log line doesn't depend on
    // finding the controller.
    c.object("/ResetController").setTag("");
    ASSERT_TRUE(c.driveUntil([&] { return c.car().transform().position().z > 25; }, 6));
    EXPECT_EQ(count(c.h.takeLog(), "Carponsettt"), 1);
    CarReset& ctl = controllerOf(c);
    EXPECT_EQ(ctl.carToReset.get(), nullptr);
    EXPECT_EQ(ctl.resetPoint.get(), nullptr);

    // Sets up by hand two things a working reset would undo, the fail text and a changed time
    // scale, so finding both untouched shows that nothing ran.
    c.object("/Canvas/FailText").setActive(true);
    c.engine().clock().setTimeScale(0.5f);
    const rw::Vec3 at = c.car().transform().position();
    ctl.resetCar();
    EXPECT_EQ(c.car().transform().position(), at);
    EXPECT_TRUE(c.shown("/Canvas/FailText"));
    EXPECT_EQ(c.engine().clock().timeScale(), 0.5f);
}

TEST(CarReset, OnlyThePlayersCarIsRecorded) {
    Course c;
    // The crate stands in the stretch where the car would trigger the first reset point.
    c.object("/Crate").transform().setPosition({0, 1, 20});
    c.h.step(3, Course::kFrame);
    EXPECT_TRUE(c.h.takeLog().empty());
    EXPECT_EQ(controllerOf(c).carToReset.get(), nullptr);
}

TEST(CarReset, WhenTheRecordedPointIsGoneTheResetDoesNothing) {
    Course c;
    ASSERT_TRUE(c.driveUntil([&] { return c.shown("/Blast"); }, 12));
    c.controller().setInput(0, 0, 0, false);
    c.advance(5.05);
    ASSERT_TRUE(c.shown("/Canvas/FailPanel"));
    CarReset& ctl = controllerOf(c);
    ASSERT_EQ(ctl.resetPoint.get(), &c.object("/ResetB"));
    // The car stays recorded and only its point is lost, so this covers a half-filled record: the
    // reset must do nothing at all, not clear the failure and leave the car where it is.
    c.engine().scene().destroy(c.object("/ResetB"));
    c.h.step(1, Course::kFrame);
    // Read after the frame has run, so any movement in that frame can't be mistaken for the
    // reset's.
    const rw::Vec3 at = c.car().transform().position();
    ctl.resetCar();
    EXPECT_EQ(c.car().transform().position(), at);
    EXPECT_TRUE(c.shown("/Canvas/FailPanel"));
    EXPECT_FALSE(c.shown("/Canvas/RcPanel"));
    EXPECT_FLOAT_EQ(c.engine().clock().timeScale(), 0.001f);
}
