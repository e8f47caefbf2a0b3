#include "engine/ads_sdk/ad_networks.h"

namespace rw {

AdNetworks::AdNetworks(Engine& engine) : engine_(engine) {}
AdNetworks::~AdNetworks() = default;
void AdNetworks::frame(double) { (void)engine_; }

}  // namespace rw
