#pragma once
// Writes an RGB image as a PNG file, for screenshots taken by checks. The
// pixel data goes into stored (uncompressed) deflate blocks, so no
// compression library is needed; screenshots are few and short-lived.

#include <cstdint>
#include <string>
#include <vector>

namespace rw {

// `rgb` holds width * height * 3 bytes, top row first. Returns "" on
// success, else what went wrong.
std::string writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace rw
