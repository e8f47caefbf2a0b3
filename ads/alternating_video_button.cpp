#include "ads/alternating_video_button.h"

#include "ads/ad_placements.h"

void AlternatingVideoButton::declare(rw::ClassBuilder<AlternatingVideoButton>& c) {
    c.field("IsTwoshow", &AlternatingVideoButton::networkBNext_);
    c.op("Show_video", &AlternatingVideoButton::showVideo);
}

void AlternatingVideoButton::showVideo() {
    // The placement counts presses: odd ones go to network A, even ones to B.
    placements::rewardedAlternate(engine(), networkBNext_ ? 2 : 1);
    networkBNext_ = !networkBNext_;
}
