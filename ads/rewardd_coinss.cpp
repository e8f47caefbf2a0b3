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
    c.field("Congotxt", &RewarddCoinss::Congotxt)
        .field("intwarning", &RewarddCoinss::intwarning)
        .field("resetcar", &RewarddCoinss::resetcar)
        .field("cash", &RewarddCoinss::cash);
    c.op("Showvideo_U", &RewarddCoinss::Showvideo_U)
        .op("Internetwarning", &RewarddCoinss::Internetwarning)
        .op("Congoowin", &RewarddCoinss::Congoowin)
        .op("ADDCoinsU", &RewarddCoinss::ADDCoinsU);
    c.routine("Intfalse", &RewarddCoinss::Intfalse).routine("Congofalse", &RewarddCoinss::Congofalse);
}

void RewarddCoinss::created() {
    instance = refAs<RewarddCoinss>();
}

void RewarddCoinss::Showvideo_U() {
    log("video btn press");
    if (!engine().platform().internetReachable()) {
        Internetwarning();
        return;
    }
    placements::rewardedCoinsAnnounced(engine(), [this](char network) {
        log(network == 'B' ? "Showwwww Divivize" : "Showwwww Quillonn");
    });
    // The reward does not wait for the video, nor depend on it.
    if (rw::SceneObject* panel = engine().scene().findWithTag(tags::kRewardCoins))
        if (auto* rewards = panel->component<RewarddCoinss>()) rewards->Congoowin();
}

void RewarddCoinss::Internetwarning() {
    rw::setActive(intwarning, true);
    startRoutine("Intfalse");
}

// The two messages count real seconds, not game time: the panel is used
// after a fail, whose time scale of 0.001 would keep a message up, and hold
// the coins back, for 50 minutes.
rw::Routine RewarddCoinss::Intfalse() {
    co_await rw::waitRealTime(kMessageSeconds);
    rw::setActive(intwarning, false);
}

void RewarddCoinss::Congoowin() {
    rw::SceneObject* holder = resetcar.get();
    Resetcarrone* reset = holder ? holder->component<Resetcarrone>() : nullptr;
    if (!reset) return;
    if (!reset->carr.get()) {
        rw::setActive(Congotxt, true);
        startRoutine("Congofalse");
    }
    // Puts a recorded car back; does nothing when there is none.
    reset->ResettCar();
}

rw::Routine RewarddCoinss::Congofalse() {
    co_await rw::waitRealTime(kMessageSeconds);
    rw::setActive(Congotxt, false);
    ADDCoinsU();
}

void RewarddCoinss::ADDCoinsU() {
    const int32_t balance = progress::credit(engine().prefs(), kRewardCoins);
    if (rw::Text* t = cash.get()) t->text = " " + std::to_string(balance);
}
