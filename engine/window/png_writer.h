#pragma once
// Writes an RGB image as a compressed PNG file (through libpng), for
// screenshots.

#include <cstdint>
#include <string>
#include <vector>

namespace rw {

// `rgb` holds width * height * 3 bytes, top row first. Returns "" on
// success, else what went wrong.
std::string writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace rw
