#pragma once
// Simulated SDK of ad network A: banner views in two sizes, interstitials
// and a rewarded video, one ad object per slot of the device. An object is
// created for an ad unit and asked to load; it arrives (or fails) after the
// network's latency in real seconds, depending on its fill. Events reach
// the handlers through the scene object the ad was registered with, and
// only while that object exists and the ad object has not been released.
// A full-screen ad stays on screen until closed, or for 2 s of real time.
// Like the vendor's SDK, the network answers on later frames: arrivals,
// failures and impressions are never reported inside the call that caused
// them.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads_sdk/ad_call.h"
#include "engine/handle.h"

namespace rw {

enum class AdSlotA { Banner1, Banner2, Interstitial1, Interstitial2, Rewarded };
enum class AdSlotStateA { Empty, Requested, Loaded, Shown, Failed };
// The SDK's banner position: custom (at a vertical offset), top, bottom.
enum class BannerPositionA { Custom = 0, Top = 1, Bottom = 2 };

inline constexpr int kAdSlotCountA = 5;
const char* slotName(AdSlotA s);
const char* slotStateName(AdSlotStateA s);
const char* bannerPositionName(BannerPositionA p);
inline bool isBanner(AdSlotA s) { return s == AdSlotA::Banner1 || s == AdSlotA::Banner2; }

// The handlers of one ad object; any may be empty.
struct AdEventsA {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> failed;
    std::function<void()> impression;
    std::function<void()> clicked;
    std::function<void()> closed;
};

// Names one ad object. A released or replaced object's id goes stale:
// calls on it are recorded and do nothing else.
struct AdIdA {
    AdSlotA slot = AdSlotA::Banner1;
    uint32_t serial = 0;  // 0: no object
    explicit operator bool() const { return serial != 0; }
    bool operator==(const AdIdA&) const = default;
};

class NetworkA {
public:
    static constexpr double kFullScreenSeconds = 2.0;

    explicit NetworkA(AdCallLog& calls) : calls_(calls) {}

    // Creates the slot's ad object for `adUnit` (replacing whatever the slot
    // held) and asks it to load. The ad unit is taken as given, even empty.
    AdIdA load(AdSlotA slot, const std::string& adUnit, ObjectRef receiver, AdEventsA events);
    // A full-screen ad: goes on screen if it has loaded and no other ad of
    // this network is on screen. A banner: shown at `position`.
    void show(AdIdA id, BannerPositionA position = BannerPositionA::Top, float offsetY = 0);
    // Re-places a banner (and shows it there).
    void setPosition(AdIdA id, BannerPositionA position, float offsetY = 0);
    void release(AdIdA id);

    // ---- the simulation's controls and state (driver, tests) ----
    void setFill(bool on) { fill_ = on; }
    bool fill() const { return fill_; }
    void setLatency(double seconds) { latency_ = seconds < 0 ? 0 : seconds; }
    double latency() const { return latency_; }
    // Closes the full-screen ad on screen; false when there is none.
    bool closeFullScreen();
    std::optional<AdSlotA> fullScreen() const { return fullScreen_; }
    AdSlotStateA state(AdSlotA s) const { return slots_[int(s)].state; }
    const std::string& adUnit(AdSlotA s) const { return slots_[int(s)].adUnit; }
    // Where a shown banner is.
    struct BannerPlace {
        BannerPositionA position = BannerPositionA::Top;
        float offsetY = 0;
    };
    std::optional<BannerPlace> bannerOnScreen(AdSlotA s) const;

    void frame(double realDt);
    // With a player at the screen the full-screen ad stays until the player
    // closes or skips it; headless it closes by itself after
    // kFullScreenSeconds.
    void setClosedByPlayer(bool on) { closedByPlayer_ = on; }

private:
    struct Slot {
        uint32_t serial = 0;
        AdSlotStateA state = AdSlotStateA::Empty;
        std::string adUnit;
        ObjectRef receiver;
        AdEventsA events;
        double arriveIn = 0;  // real seconds until a requested ad arrives
        BannerPlace place;
    };
    Slot* live(AdIdA id);
    void record(const char* op, AdSlotA s, const char* position = nullptr);
    // Calls a handler if the ad object is still the slot's and its
    // receiver still exists. The handler may call back into the SDK.
    bool deliverable(AdSlotA s, uint32_t serial) const;
    void deliver(AdSlotA s, uint32_t serial, std::function<void()> AdEventsA::*handler);

    AdCallLog& calls_;
    Slot slots_[kAdSlotCountA];
    uint32_t nextSerial_ = 1;
    bool fill_ = true;
    double latency_ = 1.0;
    std::optional<AdSlotA> fullScreen_;
    double fullScreenLeft_ = 0;
    std::vector<AdIdA> impressions_;  // reported on the next frame
    bool closedByPlayer_ = false;
};

}  // namespace rw
