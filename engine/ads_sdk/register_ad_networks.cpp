#include "engine/ads_sdk/register_ad_networks.h"

#include "engine/ads_sdk/ad_networks.h"
#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/engine_service.h"

namespace rw {

namespace {

// The networks advance by each frame's real time, before anything else.
class AdNetworksPart : public EngineService {
public:
    explicit AdNetworksPart(Engine& e) : networks_(e) { e.attach(networks_); }
    void frameStarting(double realDt) override { networks_.frame(realDt); }

private:
    AdNetworks networks_;
};

}  // namespace

void registerAdNetworks(ClassRegistry& c) {
    c.provide([](Engine& e) { return std::make_unique<AdNetworksPart>(e); });
}

}  // namespace rw
