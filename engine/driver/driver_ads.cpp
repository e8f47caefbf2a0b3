// Driver commands of the simulated ad networks: ads calls, ads state and
// the network controls.

#include "engine/driver/driver_impl.h"

namespace rw {

void addAdsCommands(Driver::Impl& d) {
    d.commands["ads"] = [](Driver::Impl&, const CommandLine&) -> Json {
        throw DriverError("ads: not available yet");
    };
}

}  // namespace rw
