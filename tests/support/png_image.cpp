// Reads PNG snapshots into RGB pixels, and the palette they are compared against.
#include "tests/support/png_image.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace testsupport {

// Reads a whole PNG in two steps: libpng first takes in the header, then converts the pixels to
// the format set in between. Failure in either step throws, so a caller never gets a half-read
// image.
PngImage readPng(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        throw std::runtime_error("cannot read PNG " + path.string());
    image.format = PNG_FORMAT_RGB;
    PngImage result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    // libpng writes three bytes a pixel straight into these, so Rgb must stay three bytes without
    // padding.
    result.pixels.resize(static_cast<std::size_t>(result.width) * result.height);
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        throw std::runtime_error("bad PNG " + path.string());
    }
    return result;
}

Rgb egaColour(int colourNumber) {
    static const Rgb kColours[16] = {
        {0, 0, 0},      {0, 0, 170},     {0, 170, 0},     {0, 170, 170},  {170, 0, 0},     {170, 0, 170},
        {170, 85, 0},   {170, 170, 170}, {85, 85, 85},    {85, 85, 255},  {85, 255, 85},   {85, 255, 255},
        {255, 85, 85},  {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
    };
    // The mask keeps the index inside the table: 17 gives colour 1.
    return kColours[colourNumber & 15];
}

}  // namespace testsupport
