#pragma once
// Writes rendered sound as a 16-bit PCM WAV file, for listening to a mix
// and for tools that inspect one.

#include <string>
#include <vector>

namespace rw {

// `samples` interleaved, `channels` per frame. Returns "" or the error.
std::string writeWav(const std::string& path, const std::vector<float>& samples, int channels, int rate);

}  // namespace rw
