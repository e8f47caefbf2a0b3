#include "ads/show_rvdo.h"

#include "ads/ad_placements.h"

void SHow_Rvdo::declare(rw::ClassBuilder<SHow_Rvdo>& c) {
    c.field("IsTwoshow", &SHow_Rvdo::IsTwoshow);
    c.op("Show_video", &SHow_Rvdo::Show_video);
}

void SHow_Rvdo::Show_video() {
    // The placement counts presses: odd ones go to network A, even ones to B.
    placements::rewardedAlternate(engine(), IsTwoshow ? 2 : 1);
    IsTwoshow = !IsTwoshow;
}
