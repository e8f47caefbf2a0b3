// Fuzz target: a replay file's bytes, decoded as the game reads a replay
// (refused with a message, never a crash), and a decoded one encoded again.
// Half the inputs are taken as a body behind a header that matches it, so
// the fuzzer reaches the reading of the run data past the check sum.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "replays/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size > 0 && (data[0] & 1)) {
        std::string body = bytes.substr(1);
        uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
        bytes = "RWREPLAY " + std::to_string(replays::Replay::kFormat) + " " + std::to_string(crc) + " " + std::to_string(body.size()) + "\n" + body;
    }
    replays::Replay r;
    if (replays::decode(bytes, r).empty()) (void)replays::encode(r);
    return 0;
}
