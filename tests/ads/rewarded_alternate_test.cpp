// The alternate rewarded-video button: network A on the first press after
// its scene loads, then B, then A again, on every platform, granting nothing.

#include <string>

#include "engine/ads_sdk/ad_networks.h"
#include "tests/support/objectives_course.h"

TEST(RewardedAlternate, PressesGoToNetworksAThenBThenA) {
    for (auto platform : {rw::PlatformKind::Android, rw::PlatformKind::Desktop}) {
        SCOPED_TRACE(platform == rw::PlatformKind::Android ? "android" : "desktop");
        Course c({{"cashin", 250}}, onPlatform(platform));
        c.advance(1.5);  // network A's video arrives
        c.engine().ads().takeCalls();
        // The networks each press addressed: network A shows its video the
        // first time and, having none left, asks for the next one the third.
        std::vector<std::string> pressed;
        for (int press = 0; press < 3; ++press) {
            ASSERT_TRUE(c.h.press("/Canvas/AltVideoButton"));
            std::string calls;
            for (auto& call : c.engine().ads().takeCalls()) calls += call.network + ":" + call.op + " ";
            pressed.push_back(calls);
            c.advance(3);  // the video closes and is released
            c.engine().ads().takeCalls();
        }
        EXPECT_EQ(pressed, (std::vector<std::string>{"A:show ", "B:isReady B:show ", "A:load "}));
        EXPECT_EQ(c.coins(), 250);
    }
}
