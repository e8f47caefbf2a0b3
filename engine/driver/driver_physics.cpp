// Driver commands of the physics layer: drive, place.

#include "engine/driver/driver_impl.h"

namespace rw {

void addPhysicsCommands(Driver::Impl& d) {
    for (const char* name : {"drive", "place"})
        d.commands[name] = [](Driver::Impl&, const CommandLine& c) -> Json {
            throw DriverError(c.name + ": not available yet");
        };
}

}  // namespace rw
