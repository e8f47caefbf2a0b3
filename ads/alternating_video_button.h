#pragma once
// A rewarded-video button that alternates between the networks: network A
// on the first press after the scene loads, network B on the next, and so
// on. On every platform; it grants nothing.

#include "engine/class_info.h"
#include "engine/component.h"

class AlternatingVideoButton : public rw::Component {
    RW_COMPONENT_AS(AlternatingVideoButton, "SHow_Rvdo")
public:
    void showVideo();

    bool networkBNext() const { return networkBNext_; }

    static void declare(rw::ClassBuilder<AlternatingVideoButton>& c);

private:
    bool networkBNext_ = false;  // network B is next
};
