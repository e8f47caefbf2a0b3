/*
 * Keeps one ad object per slot and moves it from requested to loaded or failed, then to shown. The
 * game's calls are logged even when their id is stale; the serial in an id tells whether the slot
 * still holds that object. Impressions and arrivals wait for frame, which reports impressions
 * first, then arrivals, then runs the automatic close. Handlers are run from a copy because they
 * may load or release and so overwrite the slot they came from.
 */
#include "engine/ads_sdk/network_a.h"

#include "engine/scene_object.h"

namespace rw {

const char* slotName(AdSlotA s) {
    switch (s) {
        case AdSlotA::Banner1: return "banner1";
        case AdSlotA::Banner2: return "banner2";
        case AdSlotA::Interstitial1: return "interstitial1";
        case AdSlotA::Interstitial2: return "interstitial2";
        case AdSlotA::Rewarded: return "rewarded";
    }
    return "?";
}

const char* slotStateName(AdSlotStateA s) {
    switch (s) {
        case AdSlotStateA::Empty: return "empty";
        case AdSlotStateA::Requested: return "requested";
        case AdSlotStateA::Loaded: return "loaded";
        case AdSlotStateA::Shown: return "shown";
        case AdSlotStateA::Failed: return "failed";
    }
    return "?";
}

const char* bannerPositionName(BannerPositionA p) {
    switch (p) {
        case BannerPositionA::Custom: return "custom";
        case BannerPositionA::Top: return "top";
        case BannerPositionA::Bottom: return "bottom";
    }
    return "?";
}

void NetworkA::record(const char* op, AdSlotA s, const char* position) {
    AdCall c{"A", op, slotName(s), {}, position ? position : ""};
    calls_.add(std::move(c));
}

NetworkA::Slot* NetworkA::live(AdIdA id) {
    if (!id) return nullptr;
    Slot& s = slots_[int(id.slot)];
    // The slot's serial changes on load and returns to 0 on release, so an id from before either
    // no longer matches.
    return s.serial == id.serial ? &s : nullptr;
}

AdIdA NetworkA::load(AdSlotA slot, const std::string& adUnit, ObjectRef receiver, AdEventsA events) {
    record("load", slot);
    Slot& s = slots_[int(slot)];
    // Replacing the ad on screen takes it down without a closed event.
    if (fullScreen_ == slot) fullScreen_.reset();
    s = Slot{};
    // Counting starts at 1, which leaves 0 to mean no object.
    s.serial = nextSerial_++;
    s.state = AdSlotStateA::Requested;
    s.adUnit = adUnit;
    s.receiver = receiver;
    s.events = std::move(events);
    s.arriveIn = latency_;
    return {slot, s.serial};
}

void NetworkA::show(AdIdA id, BannerPositionA position, float offsetY) {
    const bool banner = isBanner(id.slot);
    record("show", id.slot, banner ? bannerPositionName(position) : nullptr);
    Slot* s = live(id);
    if (!s) return;
    if (banner) {
        if (s->state != AdSlotStateA::Loaded && s->state != AdSlotStateA::Shown) return;
        // Showing a banner that is already up only moves it; the impression is queued for the
        // first show alone.
        bool first = s->state == AdSlotStateA::Loaded;
        s->state = AdSlotStateA::Shown;
        s->place = {position, offsetY};
        if (first) impressions_.push_back(id);
        return;
    }
    // A full-screen ad shows once, and only when nothing else of this
    // network covers the screen.
    if (s->state != AdSlotStateA::Loaded || fullScreen_) return;
    s->state = AdSlotStateA::Shown;
    fullScreen_ = id.slot;
    fullScreenLeft_ = kFullScreenSeconds;
    impressions_.push_back(id);
}

void NetworkA::setPosition(AdIdA id, BannerPositionA position, float offsetY) {
    record("position", id.slot, bannerPositionName(position));
    Slot* s = live(id);
    if (!s || !isBanner(id.slot)) return;
    s->place = {position, offsetY};
    if (s->state == AdSlotStateA::Loaded) s->state = AdSlotStateA::Shown;
}

void NetworkA::release(AdIdA id) {
    record("release", id.slot);
    Slot* s = live(id);
    if (!s) return;
    // Frees the screen for another ad; the closed handler is not called.
    if (fullScreen_ == id.slot) fullScreen_.reset();
    *s = Slot{};
}

bool NetworkA::closeFullScreen() {
    if (!fullScreen_) return false;
    AdSlotA slot = *fullScreen_;
    // Cleared before the handler runs, so the handler can show another full-screen ad at once. The
    // closed ad keeps its Shown state, so showing it again needs a new load.
    fullScreen_.reset();
    deliver(slot, slots_[int(slot)].serial, &AdEventsA::closed);
    return true;
}

std::optional<NetworkA::BannerPlace> NetworkA::bannerOnScreen(AdSlotA s) const {
    const Slot& x = slots_[int(s)];
    if (!isBanner(s) || x.state != AdSlotStateA::Shown) return std::nullopt;
    return x.place;
}

bool NetworkA::deliverable(AdSlotA slot, uint32_t serial) const {
    const Slot& s = slots_[int(slot)];
    // A replaced or released object, or a receiver that is gone, hears nothing.
    return serial != 0 && s.serial == serial && s.receiver.get();
}

void NetworkA::deliver(AdSlotA slot, uint32_t serial, std::function<void()> AdEventsA::*handler) {
    if (!deliverable(slot, serial)) return;
    // A copy: the handler may release or replace its own ad object.
    std::function<void()> fn = slots_[int(slot)].events.*handler;
    if (fn) fn();
}

void NetworkA::frame(double realDt) {
    // Impressions of the ads shown since the last frame.
    std::vector<AdIdA> due;
    // Emptied by the swap first: a show made inside an impression handler queues for the next
    // frame instead of growing the list being walked.
    due.swap(impressions_);
    for (AdIdA id : due) deliver(id.slot, id.serial, &AdEventsA::impression);
    for (int i = 0; i < kAdSlotCountA; ++i) {
        Slot& s = slots_[i];
        if (s.state != AdSlotStateA::Requested) continue;
        s.arriveIn -= realDt;
        // The small tolerance absorbs rounding in the repeated subtraction. With latency 1.0 and
        // frames of 0.25 s the ad arrives on the fourth frame; with latency 0 it arrives in the
        // next pass over its slot.
        if (s.arriveIn > 1e-9) continue;
        uint32_t serial = s.serial;
        if (fill_) {
            // Set before the handler is called, so the handler can show the ad straight away.
            s.state = AdSlotStateA::Loaded;
            deliver(AdSlotA(i), serial, &AdEventsA::loaded);
        } else {
            s.state = AdSlotStateA::Failed;
            if (!deliverable(AdSlotA(i), serial)) continue;
            // Copied, since the failed handler may load this slot again and replace the function
            // being run.
            auto fn = s.events.failed;
            if (fn) fn("No fill");
        }
    }
    if (fullScreen_ && !closedByPlayer_) {
        // An ad shown by a loaded handler earlier in this same frame already spends this frame's
        // time here.
        fullScreenLeft_ -= realDt;
        if (fullScreenLeft_ <= 1e-9) closeFullScreen();
    }
}

}  // namespace rw
