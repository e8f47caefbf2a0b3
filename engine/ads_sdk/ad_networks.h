#pragma once
// The simulated SDKs of the three ad networks, owned by the engine and
// advanced at the start of every frame. They stand in for the vendors'
// SDKs: each offers what its SDK offers, records every call the game makes
// (the driver's `ads calls`), and lets the driver and tests control what
// the network does (fill, latency, readiness, results, events).

#include <vector>

#include "engine/ads_sdk/ad_call.h"
#include "engine/ads_sdk/network_a.h"
#include "engine/ads_sdk/network_b.h"
#include "engine/ads_sdk/network_c.h"

namespace rw {

class Engine;

class AdNetworks {
public:
    explicit AdNetworks(Engine& engine);
    ~AdNetworks();
    AdNetworks(const AdNetworks&) = delete;
    AdNetworks& operator=(const AdNetworks&) = delete;

    NetworkA& a() { return a_; }
    NetworkB& b() { return b_; }
    NetworkC& c() { return c_; }

    // Every SDK call since the last take, in order.
    std::vector<AdCall> takeCalls() { return calls_.take(); }

    // Advances the networks' own clocks (load latency, auto-close) and
    // delivers what became due; called at the start of every frame.
    void frame(double realDt);
    // The window's player closes full-screen ads (see NetworkA::setClosedByPlayer).
    void setClosedByPlayer(bool on) {
        a_.setClosedByPlayer(on);
        b_.setClosedByPlayer(on);
        c_.setClosedByPlayer(on);
    }

private:
    AdCallLog calls_;
    NetworkA a_;
    NetworkB b_;
    NetworkC c_;
};

}  // namespace rw
