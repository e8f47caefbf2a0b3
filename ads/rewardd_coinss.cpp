#include "ads/rewardd_coinss.h"

#include <string>

#include "ads/ad_placements.h"
#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "objectives/resetcarrone.h"
#include "progress/coins.h"
#include "progress/scene_names.h"

rw::CompRef<RewarddCoinss> RewarddCoinss::instance;

void RewarddCoinss::declare(rw::ClassBuilder<RewarddCoinss>& c) {
    c.classRef("instance", &RewarddCoinss::instance);
    c.field("Congotxt", &RewarddCoinss::rewardText)
        .field("intwarning", &RewarddCoinss::internetWarning)
        .field("resetcar", &RewarddCoinss::carReset)
        .field("cash", &RewarddCoinss::cash);
    c.op("Showvideo_U", &RewarddCoinss::showRewardedVideo)
        .op("Internetwarning", &RewarddCoinss::showInternetWarning)
        .op("Congoowin", &RewarddCoinss::rewardCoins)
        .op("ADDCoinsU", &RewarddCoinss::addCoins);
    c.routine("Intfalse", &RewarddCoinss::hideInternetWarning).routine("Congofalse", &RewarddCoinss::hideRewardText);
}

void RewarddCoinss::created() {
    instance = refAs<RewarddCoinss>();
}

void RewarddCoinss::showRewardedVideo() {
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
        if (auto* rewards = panel->component<RewarddCoinss>()) rewards->rewardCoins();
}

void RewarddCoinss::showInternetWarning() {
    rw::setActive(internetWarning, true);
    startRoutine("Intfalse");
}

// The two messages count real seconds, not game time: the panel is used
// after a fail, whose time scale of 0.001 would keep a message up, and hold
// the coins back, for 50 minutes.
rw::Routine RewarddCoinss::hideInternetWarning() {
    co_await rw::waitRealTime(kMessageSeconds);
    rw::setActive(internetWarning, false);
}

void RewarddCoinss::rewardCoins() {
    rw::SceneObject* holder = carReset.get();
    Resetcarrone* reset = holder ? holder->component<Resetcarrone>() : nullptr;
    if (!reset) return;
    if (!reset->carToReset.get()) {
        rw::setActive(rewardText, true);
        startRoutine("Congofalse");
    }
    // Puts a recorded car back; does nothing when there is none.
    reset->resetCar();
}

rw::Routine RewarddCoinss::hideRewardText() {
    co_await rw::waitRealTime(kMessageSeconds);
    rw::setActive(rewardText, false);
    addCoins();
}

void RewarddCoinss::addCoins() {
    const int32_t balance = progress::credit(engine().prefs(), kRewardCoins);
    if (rw::Text* t = cash.get()) t->text = std::string(" ").append(std::to_string(balance));
}
