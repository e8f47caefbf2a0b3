// Driver commands of the simulated ad networks:
//   ads calls                          SDK calls since the last `ads calls`
//   ads state                          what each network holds and shows
//   ads A fill on|off, ads A latency S, ads A close
//   ads B ready PLACEMENT on|off, ads B result Failed|Skipped|Finished, ads B close
//   ads C ready on|off, ads C event TEXT

#include "engine/ads_sdk/ad_networks.h"
#include "engine/driver/driver_impl.h"
#include "engine/engine.h"

namespace rw {

namespace {

// Matches the exact lower-case words only. It throws before the setter that takes its result is
// called, so a refused command leaves the network as it was.
bool parseOnOff(const std::string& s) {
    if (s == "on") return true;
    if (s == "off") return false;
    throw DriverError("expected on or off, got '" + s + "'");
}

// Network and op are present in each entry. Slot, placement and position are left out when empty,
// so a reader has to treat a missing key as "not given".
Json callToJson(const AdCall& c) {
    Json j{{"network", c.network}, {"op", c.op}};
    if (!c.slot.empty()) j["slot"] = c.slot;
    if (!c.placement.empty()) j["placement"] = c.placement;
    if (!c.position.empty()) j["position"] = c.position;
    return j;
}

// Walks the slots by casting 0 to kAdSlotCountA - 1 to AdSlotA, so the enum values must stay
// contiguous from 0. Banner slots appear under both "slots" and "banners", the others under
// "slots" alone.
Json stateA(NetworkA& a) {
    Json slots = Json::object(), banners = Json::object();
    for (int i = 0; i < kAdSlotCountA; ++i) {
        AdSlotA s = AdSlotA(i);
        slots[slotName(s)] = slotStateName(a.state(s));
        if (!isBanner(s)) continue;
        if (auto place = a.bannerOnScreen(s)) {
            Json b{{"position", bannerPositionName(place->position)}};
            // The offset is reported for a Custom position only; with the other positions the key
            // is absent.
            if (place->position == BannerPositionA::Custom) b["offsetY"] = num(place->offsetY);
            banners[slotName(s)] = b;
        } else {
            // A banner that is off screen still gets its key, with null, so a test can tell
            // "hidden" from "no such banner slot".
            banners[slotName(s)] = nullptr;
        }
    }
    auto fs = a.fullScreen();
    return Json{{"slots", slots},
                {"banners", banners},
                {"fullScreen", fs ? Json(slotName(*fs)) : Json(nullptr)},
                {"fill", a.fill()},
                {"latency", a.latency()}};
}

Json stateB(NetworkB& b) {
    // Starts as an explicit array because a default Json is null: with no placement held back the
    // answer shows [] and not null.
    Json notReady = Json::array();
    for (auto& p : b.notReady()) notReady.push_back(p);
    return Json{{"initialized", b.isInitialized()},
                {"banner", b.bannerShown() ? "shown" : "hidden"},
                {"bannerPlacement", b.bannerPlacement().empty() ? Json(nullptr) : Json(b.bannerPlacement())},
                {"bannerPosition", bannerPositionName(b.bannerPosition())},
                {"fullScreen", b.fullScreen() ? Json(*b.fullScreen()) : Json(nullptr)},
                {"notReady", notReady},
                {"result", showResultName(b.result())}};
}

Json stateC(NetworkC& c) {
    // Null stands for a hidden banner, so no separate shown flag is needed; the coordinates are
    // read only while it is shown.
    Json banner = nullptr;
    if (c.bannerShown()) banner = Json{{"x", num(c.bannerX())}, {"y", num(c.bannerY())}};
    return Json{{"initialized", c.initialized()},
                {"sdkKeySet", c.hasSdkKey()},
                {"receiver", c.receiver()},
                {"userName", c.userName()},
                {"banner", banner},
                {"fullScreen", c.fullScreen() ? Json(*c.fullScreen()) : Json(nullptr)},
                {"rewardedReady", c.rewardedReady()},
                {"loadRequests", c.loadRequests()}};
}

// Keep this in step with the branches of addAdsCommands, which throw it for a form they do not
// match.
constexpr const char* kUsage =
    "usage: ads calls | ads state | ads A fill on|off | ads A latency S | ads A close | "
    "ads B ready PLACEMENT on|off | ads B result Failed|Skipped|Finished | ads B close | "
    "ads C ready on|off | ads C event TEXT";

}  // namespace

void addAdsCommands(Driver::Impl& d) {
    d.commands["ads"] = [](Driver::Impl& d, const CommandLine& c) -> Json {
        AdNetworks& ads = d.engine.ads();
        const auto& a = c.args;
        // True when there are exactly n words and the first ones equal the given list. The list
        // may be shorter than n, which leaves the remaining words as arguments: is(3, {"A",
        // "fill"}) accepts "A fill on", and a[2] then exists. The list must never be longer than
        // n, or the loop would read past the arguments.
        auto is = [&](size_t n, std::initializer_list<const char*> words) {
            if (a.size() != n) return false;
            size_t i = 0;
            for (const char* w : words)
                if (a[i++] != w) return false;
            return true;
        };
        if (is(1, {"calls"})) {
            Json calls = Json::array();
            for (const AdCall& call : ads.takeCalls()) calls.push_back(callToJson(call));
            return Json{{"calls", calls}};
        }
        if (is(1, {"state"}))
            return Json{{"A", stateA(ads.a())}, {"B", stateB(ads.b())}, {"C", stateC(ads.c())}};
        if (is(3, {"A", "fill"})) {
            ads.a().setFill(parseOnOff(a[2]));
            return Json::object();
        }
        if (is(3, {"A", "latency"})) {
            ads.a().setLatency(parseNumber(a[2], 0, 3600, "latency in seconds"));
            return Json::object();
        }
        if (is(2, {"A", "close"})) return Json{{"closed", ads.a().closeFullScreen()}};
        if (is(2, {"B", "close"})) return Json{{"closed", ads.b().closeFullScreen()}};
        if (is(4, {"B", "ready"})) {
            ads.b().setReady(a[2], parseOnOff(a[3]));
            return Json::object();
        }
        if (is(3, {"B", "result"})) {
            // Left unset here and read only after parseShowResult has accepted the word.
            ShowResultB r;
            if (!parseShowResult(a[2], r))
                throw DriverError("expected Failed, Skipped or Finished, got '" + a[2] + "'");
            ads.b().setResult(r);
            return Json::object();
        }
        if (is(3, {"C", "ready"})) {
            ads.c().setRewardedReady(parseOnOff(a[2]));
            return Json::object();
        }
        // Tests for at least three words, not an exact count as is() does, because the event text
        // may itself contain spaces.
        if (a.size() >= 3 && a[0] == "C" && a[1] == "event") {
            // The text is everything after "event", spaces included.
            std::string text = c.rest;
            // Works on the raw rest of the line, since the split words no longer show the original
            // spacing. "event a  b" becomes " a  b" here and "a  b" after the loop, which drops
            // leading spaces only.
            if (text.rfind("event", 0) == 0) text = text.substr(5);
            while (!text.empty() && text.front() == ' ') text.erase(text.begin());
            return Json{{"delivered", ads.c().deliverEvent(text)}};
        }
        // Also reached by a known subcommand with the wrong number of words, such as "ads A fill".
        throw DriverError(kUsage);
    };
}

}  // namespace rw
