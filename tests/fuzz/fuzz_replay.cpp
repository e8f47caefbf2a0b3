// Fuzz target: a replay file's bytes, decoded as the game reads a replay
// (refused with a message, never a crash), and a decoded one encoded again.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "replays/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    replays::Replay r;
    if (replays::decode(std::string_view(reinterpret_cast<const char*>(data), size), r).empty())
        (void)replays::encode(r);
    return 0;
}
