#pragma once
// One call the game made into a simulated ad SDK, as the driver's
// `ads calls` reports it: the network, the operation, and the slot
// (network A) or placement (network B) where one applies. Secrets such as
// an SDK key are never part of a record.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace rw {

struct AdCall {
    std::string network;    // "A", "B" or "C"
    std::string op;
    std::string slot;       // network A: banner1, banner2, interstitial1, interstitial2, rewarded
    std::string placement;  // network B: the placement id, "default" for the default one
    std::string position;   // where a banner was asked to go, when the call says so

    bool operator==(const AdCall&) const = default;
};

// The calls since the last take, oldest first. Bounded, so a long session
// that nobody inspects does not grow without end.
class AdCallLog {
public:
    void add(AdCall c) {
        calls_.push_back(std::move(c));
        if (calls_.size() > kKeep) calls_.pop_front();
    }
    std::vector<AdCall> take() {
        std::vector<AdCall> out(calls_.begin(), calls_.end());
        calls_.clear();
        return out;
    }

private:
    static constexpr size_t kKeep = 10000;
    std::deque<AdCall> calls_;
};

}  // namespace rw
