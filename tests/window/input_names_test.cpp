// Input names in the settings file that SDL does not know are taken out
// and told, and an action left without any gets its defaults back.

#include <gtest/gtest.h>

#include "engine/action_map.h"
#include "engine/player_config.h"
#include "engine/window/input_names.h"

namespace {

using rw::ActionMap;
using rw::InputAction;
using rw::InputDevice;

TEST(InputNames, UnknownNamesAreToldAndTheActionKeepsAnInput) {
    rw::PlayerConfig c;
    c.fromText("key.nitro = NoSuchKey\n"
               "key.camera = C, Nowhere\n"
               "key.brake = Down, Left Ctrl\n"
               "pad.nitro = a, leftx-\n"
               "pad.camera = nosuchbutton\n"
               "pad.brake = righty+, lefttrigger\n");
    ActionMap& map = c.settings().controls;
    std::vector<std::string> told = rw::repairUnknownInputs(map);
    ASSERT_EQ(told.size(), 3u) << ::testing::PrintToString(told);
    const ActionMap defaults = ActionMap::defaults();
    EXPECT_EQ(told[0], "Settings: key.nitro names no key \"NoSuchKey\"; using its default " +
                           defaults.formatSlots(InputAction::Nitro, InputDevice::Key));
    EXPECT_EQ(map.bindings(InputAction::Nitro, InputDevice::Key), defaults.bindings(InputAction::Nitro, InputDevice::Key));
    EXPECT_EQ(told[1], "Settings: key.camera names no key \"Nowhere\"; keeping C");
    EXPECT_EQ(map.formatSlots(InputAction::Camera, InputDevice::Key), "C");
    EXPECT_NE(told[2].find("pad.camera names no gamepad input \"nosuchbutton\"; using its default"), std::string::npos);
    // Known names, keys with spaces and both kinds of axis, are left as they are.
    EXPECT_EQ(map.formatSlots(InputAction::Brake, InputDevice::Key), "Down, Left Ctrl");
    EXPECT_EQ(map.formatSlots(InputAction::Nitro, InputDevice::Pad), "a, leftx-");
    EXPECT_EQ(map.formatSlots(InputAction::Brake, InputDevice::Pad), "righty+, lefttrigger");
    EXPECT_TRUE(rw::repairUnknownInputs(map).empty());
    // Every default name is one SDL knows.
    ActionMap fresh = ActionMap::defaults();
    EXPECT_TRUE(rw::repairUnknownInputs(fresh).empty());
}

}  // namespace
