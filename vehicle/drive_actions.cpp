/*
 * Sets up the action bindings and turns held controls into a car's input in two steps.
 * readDriveControls samples the actions into plain DriveControls; mapDriveInput then works from
 * those and the forward speed alone, merging keys with analogue axes into throttle, brake and
 * steer.
 */
#include "vehicle/drive_actions.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/action_input.h"
#include "engine/action_map.h"
#include "engine/translations.h"

namespace actions {

void defineGameActions(rw::ActionSet& set) {
    auto define = [&set](std::string_view name, std::string label, rw::BindingSlots keys, rw::BindingSlots pad,
                         std::vector<std::string> shortcuts = {}) {
        set.define({std::string(name), std::move(label), std::move(keys), std::move(pad), std::move(shortcuts)});
    };
    define(kAccelerate, rw::marked("Accelerate"), {"Up", "W"}, {"righttrigger", "dpup"});
    define(kBrake, rw::marked("Brake / reverse"), {"Down", "S"}, {"lefttrigger", "dpdown"});
    define(kSteerLeft, rw::marked("Steer left"), {"Left", "A"}, {"leftx-", "dpleft"});
    define(kSteerRight, rw::marked("Steer right"), {"Right", "D"}, {"leftx+", "dpright"});
    define(kHandbrake, rw::marked("Handbrake"), {"Space", ""}, {"b", ""});
    define(kNitro, rw::marked("Nitro"), {"Left Shift", ""}, {"a", ""});
    define(kCamera, rw::marked("Camera"), {"C", ""}, {"y", ""}, {"camera"});
    // On the menu, where nothing pauses, the same keys go back a page.
    define(kPause, rw::marked("Pause"), {"Escape", "P"}, {"start", ""}, {"pause", "back"});
    // Back at the last reset point passed (hud/car_rescue.h).
    define(kRespawn, rw::marked("Back on the road"), {"R", ""}, {"back", ""}, {"respawn"});
}

}  // namespace actions

DriveControls readDriveControls(const rw::ActionInput& in) {
    using namespace actions;
    DriveControls c;
    c.accelerate = in.held(kAccelerate);
    c.reverse = in.held(kBrake);
    c.left = in.held(kSteerLeft);
    c.right = in.held(kSteerRight);
    // The axis by itself counts as a press only above half travel; exactly 0.5 does not.
    c.handbrake = in.held(kHandbrake) || in.axis(kHandbrake) > 0.5f;
    c.nitro = in.held(kNitro) || in.axis(kNitro) > 0.5f;
    c.rightTrigger = in.axis(kAccelerate);
    c.leftTrigger = in.axis(kBrake);
    // Left and right are separate actions, so their axes are subtracted; equal values cancel to 0.
    c.stickX = in.axis(kSteerRight) - in.axis(kSteerLeft);
    return c;
}

namespace {
float clampUnit(float v) { return std::clamp(v, -1.0f, 1.0f); }
}  // namespace

DriveInput mapDriveInput(const DriveControls& c, float forwardSpeed) {
    DriveInput in;
    // A held key is a full pedal and the larger source wins: key plus trigger at 0.4 gives 1.
    float accel = std::max(c.accelerate ? 1.0f : 0.0f, std::clamp(c.rightTrigger, 0.0f, 1.0f));
    float back = std::max(c.reverse ? 1.0f : 0.0f, std::clamp(c.leftTrigger, 0.0f, 1.0f));
    in.throttle = accel;
    if (back > 0) {
        // At 5 m/s a back pedal of 0.6 brakes at 0.6 and leaves the throttle in place. At 1 m/s or
        // less it becomes throttle -0.6, but only with the accelerator fully released; otherwise
        // it is ignored.
        if (forwardSpeed > kReverseBelowSpeed) {
            in.brake = back;
        } else if (accel == 0) {
            in.throttle = -back;
        }
    }
    // Travel outside the dead zone is not rescaled: 0.14 gives 0, 0.2 stays 0.2.
    float stick = std::fabs(c.stickX) < kStickDeadZone ? 0.0f : clampUnit(c.stickX);
    float keys = (c.right ? 1.0f : 0.0f) - (c.left ? 1.0f : 0.0f);
    // Right key with stick at -0.4 steers 0.6; both keys together cancel.
    in.steer = clampUnit(keys + stick);
    in.handbrake = c.handbrake;
    in.nitro = c.nitro;
    return in;
}
