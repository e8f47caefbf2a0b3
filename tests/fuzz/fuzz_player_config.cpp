// Fuzz target: the player's settings file (`name = value` lines), read over
// the defaults and written out again; what is written must read back to the
// same file. (The same text, not the same slots: a key left alone in the
// second slot is written as the only one, and reads back into the first.)

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/player_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > rw::PlayerConfig::kMaxFileBytes) return 0;
    rw::PlayerConfig c;
    c.fromText(std::string(reinterpret_cast<const char*>(data), size));
    rw::PlayerConfig again;
    again.fromText(c.toText());
    if (again.toText() != c.toText()) std::abort();
    return 0;
}
