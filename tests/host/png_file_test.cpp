// Our own PNG writer, read back by libpng: every pixel as scanned out, whatever the picture's
// runs and repeats make of the compression.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "host/png_file.h"
#include "tests/support/png_image.h"

namespace {

// Draws pictures from a function of x and y, has host::writePng save them and compares what
// testsupport::readPng gives back. The function runs once to fill the frame and again for the
// expected colours, so it must return the same value for the same x and y. Two further tests bound
// the size of the encoded bytes and check that a failed write returns false with a message.
struct Picture {
    const char* name;
    int width;
    int height;
    std::function<std::uint32_t(int x, int y)> pixel;
};

std::uint32_t noise(int x, int y) {
    // The products wrap in 32 bits, which is well defined because the operands are unsigned. The
    // top byte is noise too: the frame overwrites it with 0xFF and the expected colour leaves it
    // out.
    std::uint32_t v = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    return v ^ (v >> 15);
}

TEST(PngFile, WhatIsWrittenReadsBackPixelForPixel) {
    const Picture pictures[] = {
        {"one colour", 640, 350, [](int, int) { return 0x00AA0000u; }},
        {"one pixel", 1, 1, [](int, int) { return 0x00123456u; }},
        {"noise", 97, 61, noise},
        // runs longer than the longest match, and rows repeated from far back in the window
        {"stripes", 720, 400, [](int x, int y) { return (x / 300 + y / 7) % 3 == 0 ? 0x00FFFFFFu : 0x00005500u; }},
        {"repeats", 320, 200, [](int x, int y) { return noise(x % 41, y % 90); }},
    };
    const std::filesystem::path folder = std::filesystem::path(FROST_TEST_BINARY_DIR) / "png_file_test";
    std::filesystem::create_directories(folder);
    for (const Picture& picture : pictures) {
        machine::Frame frame;
        frame.width = picture.width;
        frame.height = picture.height;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) frame.pixels.push_back(picture.pixel(x, y) | 0xFF000000u);
        const std::filesystem::path path = folder / (std::string(picture.name) + ".png");
        std::string error;
        ASSERT_TRUE(host::writePng(path.string(), frame, error)) << error;
        const testsupport::PngImage image = testsupport::readPng(path);
        // The loop below reads at() over the expected size, so a wrong size has to stop the test
        // first.
        ASSERT_EQ(image.width, picture.width) << picture.name;
        ASSERT_EQ(image.height, picture.height) << picture.name;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const std::uint32_t p = picture.pixel(x, y);
                // The lowest byte comes first and the top byte is dropped: 0x00123456 must read
                // back as 0x56, 0x34, 0x12.
                const testsupport::Rgb expected{static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                                                static_cast<std::uint8_t>(p >> 16)};
                ASSERT_EQ(image.at(x, y), expected) << picture.name << " at " << x << "," << y;
            }
    }
}

TEST(PngFile, AScreenShrinks) {
    machine::Frame frame;
    frame.width = 640;
    frame.height = 350;
    frame.pixels.assign(640 * 350, 0xFF000000u);
    // 224000 equal pixels have to fit in fewer bytes than one for every 28 of them.
    EXPECT_LT(host::encodePng(frame).size(), 8000u);  // of 673 KB of rows
}

TEST(PngFile, AFolderThatIsMissingIsReported) {
    machine::Frame frame;
    frame.width = frame.height = 1;
    // The one pixel makes the frame complete, which leaves the path as the reason for the failure.
    frame.pixels.assign(1, 0);
    std::string error;
    EXPECT_FALSE(host::writePng("/nonexistent-folder/x.png", frame, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
