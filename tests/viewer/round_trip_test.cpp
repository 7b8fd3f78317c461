// Pictures of random content, written by giflib, decode to the pixels giflib reads back from
// the same file, in every layout that can show their colours, as far as they reach the screen.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/viewer/decoder_fixture.h"

namespace {

using viewertest::DecoderTest;
using viewertest::Picture;

// Noise, runs of one colour and repeated patterns in bands, so that strings of every length
// come up.
Picture randomPicture(std::mt19937& random, int width, int height, int bits, bool interlaced) {
    // The whole picture starts as noise and the bands below overwrite stretches of it, so a noise
    // band needs no work.
    Picture p = viewertest::noisePicture(width, height, bits, static_cast<std::uint32_t>(random()));
    p.interlaced = interlaced;
    const unsigned colours = 1u << bits;
    std::size_t at = 0;
    while (at < p.pixels.size()) {
        // At least 1 pixel and at most what is left, so the loop ends and no fill runs past the
        // picture.
        const std::size_t band = std::min<std::size_t>(p.pixels.size() - at, 1 + random() % 5000);
        switch (random() % 3) {
        case 0: break;  // noise
        case 1: std::fill_n(p.pixels.begin() + static_cast<std::ptrdiff_t>(at), band, random() % colours); break;
        default: {
            const std::size_t period = 1 + random() % 12;
            // The band's first period pixels stay as they are and are copied forward: with period
            // 3, pixels 3, 4 and 5 take 0, 1 and 2, and pixel 6 takes the new 3. A band no longer
            // than its period isn't changed.
            for (std::size_t i = period; i < band; ++i) p.pixels[at + i] = p.pixels[at + i - period];
        }
        }
        at += band;
    }
    return p;
}

struct Size {
    int width;
    int height;
};

TEST_F(DecoderTest, RandomPicturesDecodeAsGiflibDecodesThem) {
    // The fixed seed makes each run test the same pictures, so a failure can be repeated; an added
    // draw shifts all that follow it.
    std::mt19937 random(7031);
    std::vector<Size> sizes{{1, 1}, {1024, 768}, {640, 480}, {2, 3}, {361, 481}};
    const auto upTo = [&](unsigned most) { return 1 + static_cast<int>(random() % most); };
    for (int i = 0; i < 16; ++i) sizes.push_back({upTo(100), upTo(100)});
    for (int i = 0; i < 4; ++i) sizes.push_back({upTo(1024), upTo(768)});

    for (const Size size : sizes) {
        const int bits = 1 + static_cast<int>(random() % 8);
        const bool interlaced = random() % 2 == 0;
        const Picture picture = randomPicture(random, size.width, size.height, bits, interlaced);
        const std::string gif = viewertest::encodeWithGiflib(picture);
        int width = 0, height = 0;
        const std::vector<std::uint8_t> expected = viewertest::decodeWithGiflib(gif, width, height);
        ASSERT_EQ(expected.size(), picture.pixels.size());

        for (int layout = 0; layout < 5; ++layout) {
            const viewertest::LayoutScreen screen = viewertest::kLayoutScreens[layout];
            // A layout with too few colours is passed over: 5 bits make 32 colours, so only the
            // two 256-colour layouts are tried.
            if ((1 << bits) > screen.mostColours) continue;
            SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << ", " << bits << " bits"
                                            << (interlaced ? ", interlaced" : "") << ", layout " << layout);
            ASSERT_EQ(decodeBytes(gif, {layout}), 0);
            int wrong = 0;
            for (int y = 0; y < screen.height; ++y) {
                for (int x = 0; x < screen.width; ++x) {
                    const bool drawn = x < width && y < height;
                    // Rows of the picture are width apart, not screen.width. Past the picture's
                    // edge the screen must be 0; what lies past the screen's edge isn't compared.
                    const int want = drawn ? expected[static_cast<std::size_t>(y) * width + x] : 0;
                    // Counted, not asserted, so that a bad layout gives one failure with its
                    // trace.
                    wrong += at(x, y) != want;
                }
            }
            ASSERT_EQ(wrong, 0);
        }
    }
}

}  // namespace
