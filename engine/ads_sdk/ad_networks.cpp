/*
 * Hands one shared call log to three networks and ticks them in fixed order: A, B, C.
 */
#include "engine/ads_sdk/ad_networks.h"

#include "engine/engine.h"

namespace rw {

AdNetworks::AdNetworks(Engine& engine) : a_(calls_), b_(calls_), c_(calls_, engine.scene()) {}
AdNetworks::~AdNetworks() = default;

void AdNetworks::frame(double realDt) {
    a_.frame(realDt);
    b_.frame(realDt);
    c_.frame(realDt);
}

}  // namespace rw
