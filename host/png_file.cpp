// libpng's simplified writer, fed 8-bit RGB rows.
#include "host/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace host {

bool writePng(const std::string& path, const machine::Frame& frame, std::string& error) {
    std::vector<std::uint8_t> rgb(frame.pixels.size() * 3);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        const std::uint32_t pixel = frame.pixels[i];
        rgb[3 * i] = static_cast<std::uint8_t>(pixel);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(pixel >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(pixel >> 16);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = PNG_FORMAT_RGB;
    errno = 0;
    if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        error = errno != 0 ? std::strerror(errno) : image.message;
        return false;
    }
    return true;
}

}  // namespace host
