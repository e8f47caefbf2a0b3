/*
 * Registers the ad components with the class registry and connects the ad placements to the game's
 * flow.
 */
#include "ads/components.h"

#include "ads/network_c_manager.h"
#include "ads/network_b_manager.h"
#include "ads/network_a_manager.h"
#include "ads/network_a_test_buttons.h"
#include "ads/rewarded_coins.h"
#include "ads/alternating_video_button.h"
#include "ads/ad_placements.h"
#include "engine/class_info.h"
#include "flow/flow_events.h"

void registerAdsComponents(rw::ClassRegistry& classes) {
    classes.add<NetworkAManager>();
    classes.add<NetworkBManager>();
    classes.add<NetworkCManager>();
    classes.add<NetworkATestButtons>();
    classes.add<RewardedCoins>();
    classes.add<AlternatingVideoButton>();
    // Without this listener the managers would still exist, but no flow point would reach
    // atFlowPoint and its placements.
    classes.listen<flow::Point>(&placements::atFlowPoint);
}
