#include "ads/show_rvdo.h"

#include "ads/ad_placements.h"

void SHow_Rvdo::declare(rw::ClassBuilder<SHow_Rvdo>& c) {
    c.field("IsTwoshow", &SHow_Rvdo::networkBNext_);
    c.op("Show_video", &SHow_Rvdo::showVideo);
}

void SHow_Rvdo::showVideo() {
    // The placement counts presses: odd ones go to network A, even ones to B.
    placements::rewardedAlternate(engine(), networkBNext_ ? 2 : 1);
    networkBNext_ = !networkBNext_;
}
