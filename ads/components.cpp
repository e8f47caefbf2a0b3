/*
 * Adds this folder's six component classes to the registry the caller passes in; a new component
 * class needs its own line here to be registered.
 */
#include "ads/components.h"

#include "ads/ads_manager_c.h"
#include "ads/ads_manager_n.h"
#include "ads/ads_manager_two.h"
#include "ads/ads_two_test_buttons.h"
#include "ads/rewardd_coinss.h"
#include "ads/show_rvdo.h"
#include "engine/class_info.h"

void registerAdsComponents(rw::ClassRegistry& classes) {
    classes.add<AdsManagerTwo>();
    classes.add<AdsManagerN>();
    classes.add<AdsManagerC>();
    classes.add<AdsTwoTestButtons>();
    classes.add<RewarddCoinss>();
    classes.add<SHow_Rvdo>();
}
