#pragma once
// The driver's `track ...` commands over one TrackSession (see
// driver_commands.cpp for the words).

#include <memory>

#include "engine/driver/driver.h"

namespace playertracks {

class TrackSession;

rw::DriverCommands trackDriverCommands(std::shared_ptr<TrackSession> session);


}  // namespace playertracks
