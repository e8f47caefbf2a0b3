#pragma once
// The rewarded-coins panel. Its button needs an internet connection; it
// shows a rewarded video (network B's when ready, else network A's, on
// Android) and grants the reward at once, whatever becomes of the video:
// a continue from the last reset point the car passed, or, when none was
// passed, 100 coins added after a congratulation message has been shown
// for 3 real seconds (not game time: after a fail time runs at 0.001).
// Every press grants its own reward.

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/widgets/text.h"

class RewardedCoins : public rw::Component {
    RW_COMPONENT_AS(RewardedCoins, "RewarddCoinss")
public:
    rw::ObjectRef rewardText;
    rw::ObjectRef internetWarning;
    rw::ObjectRef carReset;  // carries the car reset (CarReset)
    rw::CompRef<rw::Text> cash;

    static constexpr int32_t kRewardCoins = 100;
    static constexpr double kMessageSeconds = 3;

    void showRewardedVideo();
    void showInternetWarning();
    void rewardCoins();
    void addCoins();

    static void declare(rw::ClassBuilder<RewardedCoins>& c);

protected:

private:
    rw::Routine hideInternetWarning();
    rw::Routine hideRewardText();
};
