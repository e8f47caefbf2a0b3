#pragma once
// PNG files through libpng: screenshots out (compressed), the icon in.

#include <cstdint>
#include <string>
#include <vector>

namespace rw {

// `rgb` holds width * height * 3 bytes, top row first. Returns "" on
// success, else what went wrong.
std::string writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

// Reads a PNG as 8-bit RGBA, top row first. "" or what went wrong.
std::string readPngRgba(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

}  // namespace rw
