/*
 * Writes float samples as a little-endian WAV: a 44-byte header whose sizes are worked out from
 * the sample count up front, then the samples.
 */
#include "engine/audio/wav_file.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace rw {

namespace {
void put32(std::ofstream& f, uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    f.write(b, 4);
}
void put16(std::ofstream& f, uint16_t v) {
    const char b[2] = {char(v), char(v >> 8)};
    f.write(b, 2);
}
}  // namespace

std::string writeWav(const std::string& path, const std::vector<float>& samples, int channels, int rate) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return "cannot write " + path;
    const uint32_t data = uint32_t(samples.size() * 2);
    f.write("RIFF", 4);
    // Counts the bytes after this field: the 44-byte header less its first 8, plus the data.
    put32(f, 36 + data);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, uint16_t(channels));
    put32(f, uint32_t(rate));
    put32(f, uint32_t(rate * channels * 2));
    put16(f, uint16_t(channels * 2));
    put16(f, 16);
    f.write("data", 4);
    put32(f, data);
    // Clamped first, so a loud 1.5 becomes 32767 instead of wrapping.
    for (float s : samples) put16(f, uint16_t(int16_t(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
    return f ? std::string() : "cannot write " + path;
}

}  // namespace rw
