#pragma once
// A component that can hear ad network C's events. The network delivers
// each event as a text to the scene object whose name the game
// registered; every component of that object that is an AdEventReceiver
// hears it.

#include <string>

namespace rw {

class AdEventReceiver {
public:
    virtual ~AdEventReceiver() = default;
    virtual void adEventReceived(const std::string& event) = 0;
};

}  // namespace rw
