// Reads the PNG snapshots that the headless front end writes, for tests that look at pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace testsupport {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Throws std::runtime_error when the file is missing or not a PNG.
PngImage readPng(const std::filesystem::path& path);

// The 16 colours of the game's palette, as the screen shows them.
Rgb egaColour(int colourNumber);

}  // namespace testsupport
