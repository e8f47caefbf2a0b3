/*
 * Writes and reads whole PNG files through libpng's simplified API, where a png_image struct
 * carries the size, the pixel format and any error text between calls.
 */
#include "engine/window/png_writer.h"

#include <png.h>

#include <cstring>

namespace rw {

std::string writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    // The buffer must match the size exactly, since libpng is given only a pointer and a row
    // stride and would read past a short one.
    if (width <= 0 || height <= 0 || rgb.size() != size_t(width) * size_t(height) * 3)
        return "bad image size";
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), png_int_32(width) * 3, nullptr)) return "";
    std::string why = image.message[0] ? image.message : "libpng failed";
    png_image_free(&image);
    return "cannot write " + path + ": " + why;
}

std::string readPngRgba(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return "cannot read " + path + ": " + image.message;
    // Choosing the format before sizing the buffer makes libpng convert to four bytes a pixel and
    // PNG_IMAGE_SIZE count them: 16 by 16 gives 1024.
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        std::string why = image.message;
        png_image_free(&image);
        return "cannot read " + path + ": " + why;
    }
    // The size is set on success alone; after a failure the caller's width and height are
    // unchanged.
    width = int(image.width);
    height = int(image.height);
    return "";
}

}  // namespace rw
