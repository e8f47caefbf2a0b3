// Input names in the settings file that SDL does not know are taken out
// and told, and an action left without any gets its defaults back.

#include <gtest/gtest.h>

#include "engine/action_map.h"
#include "engine/player_config.h"
#include "engine/window/input_names.h"

namespace {

using rw::ActionMap;
using rw::InputDevice;

const rw::ActionSet& actions() {
    static const rw::ActionSet set = [] {
        rw::ActionSet s;
        s.define({"brake", "Brake / reverse", {"Down", "S"}, {"lefttrigger", "dpdown"}, {}});
        s.define({"nitro", "Nitro", {"Left Shift", ""}, {"a", ""}, {}});
        s.define({"camera", "Camera", {"C", ""}, {"y", ""}, {"camera"}});
        return s;
    }();
    return set;
}

TEST(InputNames, UnknownNamesAreToldAndTheActionKeepsAnInput) {
    rw::PlayerConfig c("", nullptr, &actions());
    c.fromText("key.nitro = NoSuchKey\n"
               "key.camera = Nowhere, X\n"
               "key.brake = Down, Left Ctrl\n"
               "pad.nitro = a, leftx-\n"
               "pad.camera = nosuchbutton\n"
               "pad.brake = righty+, lefttrigger\n");
    ActionMap& map = c.settings().controls;
    std::vector<std::string> told = rw::repairUnknownInputs(map);
    ASSERT_EQ(told.size(), 3u) << ::testing::PrintToString(told);
    EXPECT_EQ(told[0], "Settings: key.nitro names no key \"NoSuchKey\"; using its default Left Shift");
    EXPECT_EQ(map.formatSlots("nitro", InputDevice::Key), "Left Shift");
    EXPECT_EQ(told[1], "Settings: key.camera names no key \"Nowhere\"; keeping X");
    EXPECT_EQ(map.formatSlots("camera", InputDevice::Key), "X");
    EXPECT_EQ(told[2], "Settings: pad.camera names no gamepad input \"nosuchbutton\"; using its default y");
    // Known names, keys with spaces and both kinds of axis, are left as they are.
    EXPECT_EQ(map.formatSlots("brake", InputDevice::Key), "Down, Left Ctrl");
    EXPECT_EQ(map.formatSlots("nitro", InputDevice::Pad), "a, leftx-");
    EXPECT_EQ(map.formatSlots("brake", InputDevice::Pad), "righty+, lefttrigger");
    EXPECT_TRUE(rw::repairUnknownInputs(map).empty());
}

}  // namespace
