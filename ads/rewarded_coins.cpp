#include "ads/rewarded_coins.h"

#include <string>

#include "ads/ad_placements.h"
#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "objectives/car_reset.h"
#include "progress/coins.h"
#include "progress/scene_names.h"


void RewardedCoins::declare(rw::ClassBuilder<RewardedCoins>& c) {
    c.classRef<RewardedCoins>("instance");
    c.field("Congotxt", &RewardedCoins::rewardText)
        .field("intwarning", &RewardedCoins::internetWarning)
        .field("resetcar", &RewardedCoins::carReset)
        .field("cash", &RewardedCoins::cash);
    c.op("Showvideo_U", &RewardedCoins::showRewardedVideo)
        .op("Internetwarning", &RewardedCoins::showInternetWarning)
        .op("Congoowin", &RewardedCoins::rewardCoins)
        .op("ADDCoinsU", &RewardedCoins::addCoins);
    c.routine("Intfalse", &RewardedCoins::hideInternetWarning).routine("Congofalse", &RewardedCoins::hideRewardText);
}

void RewardedCoins::showRewardedVideo() {
    log("video btn press");
    if (!engine().platform().internetReachable()) {
        showInternetWarning();
        return;
    }
    placements::rewardedCoinsAnnounced(engine(), [this](char network) {
        log(network == 'B' ? "Showwwww Divivize" : "Showwwww Quillonn");
    });
    // The reward does not wait for the video, nor depend on it.
    if (rw::SceneObject* panel = engine().scene().findWithTag(tags::kRewardCoins))
        if (auto* rewards = panel->component<RewardedCoins>()) rewards->rewardCoins();
}

void RewardedCoins::showInternetWarning() {
    rw::setActive(internetWarning, true);
    startRoutine("Intfalse");
}

// The two messages count real seconds, not game time: the panel is used
// after a fail, whose time scale of 0.001 would keep a message up, and hold
// the coins back, for 50 minutes.
rw::Routine RewardedCoins::hideInternetWarning() {
    co_await rw::waitRealTime(kMessageSeconds);
    rw::setActive(internetWarning, false);
}

void RewardedCoins::rewardCoins() {
    rw::SceneObject* holder = carReset.get();
    CarReset* reset = holder ? holder->component<CarReset>() : nullptr;
    if (!reset) return;
    if (!reset->carToReset.get()) {
        rw::setActive(rewardText, true);
        startRoutine("Congofalse");
    }
    // Puts a recorded car back; does nothing when there is none.
    reset->resetCar();
}

rw::Routine RewardedCoins::hideRewardText() {
    co_await rw::waitRealTime(kMessageSeconds);
    rw::setActive(rewardText, false);
    addCoins();
}

void RewardedCoins::addCoins() {
    const int32_t balance = progress::credit(engine().prefs(), kRewardCoins);
    if (rw::Text* t = cash.get()) t->text = std::string(" ").append(std::to_string(balance));
}
