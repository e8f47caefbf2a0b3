// Each handler of the driving scene performs its ad placement: the SDK
// calls a button makes are the calls of its placement, made in a twin game
// brought to the same state, on Android and on the desktop. The ad managers come
// from the menu scene, which makes them and keeps them across the load.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "ads/ad_placements.h"
#include "ads/network_c_manager.h"
#include "ads/network_b_manager.h"
#include "ads/network_a_manager.h"
#include "engine/ads_sdk/ad_networks.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace {

using Calls = std::vector<rw::AdCall>;

std::string describe(const Calls& calls) {
    std::ostringstream s;
    for (auto& c : calls) s << " " << c.network << ":" << c.op << ":" << c.slot << c.placement;
    return s.str();
}

// "GUI" first, as in the game, then the driving scene with the managers.
class GameWithAds : public DrivingScene {
public:
    explicit GameWithAds(rw::PlatformKind p) : DrivingScene(options(p)) {
        h().load("GUI");
        h().advance(2);  // network A's ads arrive
        start({{"level_number", 2}});
        h().advance(0.5);
        engine().ads().takeCalls();
    }
    Calls calls() { return engine().ads().takeCalls(); }

private:
    static HarnessOptions options(rw::PlatformKind p) {
        HarnessOptions o;
        o.platform = p;
        return o;
    }
};

struct Case {
    const char* name;
    std::function<void(GameWithAds&)> before;  // brings both games to the state
    const char* button;
    void (*placement)(rw::Engine&);
};

void confirmCar(GameWithAds& g) { g.press(std::string(kGarage) + "/SelectButton"); }
void paused(GameWithAds& g) {
    confirmCar(g);
    g.press("/Canvas/RcPanel/PauseButton");
}
std::function<void(GameWithAds&)> panelOpen(const char* panel) {
    return [panel](GameWithAds& g) { g.object(panel).setActive(true); };
}

TEST(GameplayPlacements, EachButtonMakesTheCallsOfItsPlacement) {
    const Case cases[] = {
        {"mission start", [](GameWithAds&) {}, "/Canvas/MissionDialog/StartButton", placements::missionStart},
        {"car selected", [](GameWithAds&) {}, "/Canvas/CarSelectionPanel/SelectButton", placements::carSelected},
        {"pause", confirmCar, "/Canvas/RcPanel/PauseButton", placements::pause},
        {"resume", paused, "/Canvas/PausePanel/ResumeButton", placements::resume},
        {"restart", paused, "/Canvas/PausePanel/RestartButton", placements::restart},
        {"home", paused, "/Canvas/PausePanel/HomeButton", placements::home},
        {"restart after completion", panelOpen("/Canvas/CompletePanel"), "/Canvas/CompletePanel/ReplayButton",
         placements::restartAfterCompletion},
        {"next", panelOpen("/Canvas/CompletePanel"), "/Canvas/CompletePanel/NextButton", placements::next},
        {"restart after failing", panelOpen("/Canvas/FailPanel"), "/Canvas/FailPanel/RestartButton",
         placements::restart},
    };
    for (const Case& c : cases) {
        for (auto platform : {rw::PlatformKind::Android, rw::PlatformKind::Desktop}) {
            const bool android = platform == rw::PlatformKind::Android;
            SCOPED_TRACE(std::string(c.name) + (android ? " on android" : " on desktop"));
            // One game at a time: the managers' Instance is the latest one made.
            auto run = [&](const std::function<void(GameWithAds&)>& act) {
                GameWithAds g(platform);
                c.before(g);
                g.calls();
                act(g);
                return g.calls();
            };
            Calls got = run([&](GameWithAds& g) { g.press(c.button); });
            Calls want = run([&](GameWithAds& g) { c.placement(g.engine()); });
            EXPECT_EQ(got, want) << "\n  got: " << describe(got) << "\n  want:" << describe(want);
            // On Android every one of them reaches an SDK.
            if (android) {
                EXPECT_FALSE(want.empty());
            }
        }
    }
}

}  // namespace
