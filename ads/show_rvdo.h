#pragma once
// A rewarded-video button that alternates between the networks: network A
// on the first press after the scene loads, network B on the next, and so
// on. On every platform; it grants nothing.

#include "engine/class_info.h"
#include "engine/component.h"

class SHow_Rvdo : public rw::Component {
    RW_COMPONENT(SHow_Rvdo)
public:
    void showVideo();

    bool networkBNext() const { return networkBNext_; }

    static void declare(rw::ClassBuilder<SHow_Rvdo>& c);

private:
    bool networkBNext_ = false;  // network B is next
};
