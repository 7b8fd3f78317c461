// The desktop icon at the sizes the install asks for: the one pixel art, each pixel a square,
// never smoothed; other sizes are refused rather than blurred.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "assets/tool/icon.h"

namespace {

assets::ArtSources artSources() { return assets::loadArtSources(std::string(FROST_SOURCE_DIR) + "/assets/art"); }

TEST(DesktopIcon, EverySizeIsThePixelArtInWholeSquares) {
    const assets::ArtSources sources = artSources();
    const assets::Canvas art = assets::desktopIcon(sources, assets::kIconArtSize);
    ASSERT_EQ(art.width, assets::kIconArtSize);
    // The slope, its panels, the pine and the skier: a handful of colours, not an empty square.
    EXPECT_GE(std::set<int>(art.pixels.begin(), art.pixels.end()).size(), 5u);

    for (const int size : {128, 256}) {
        SCOPED_TRACE(size);
        const assets::Canvas icon = assets::desktopIcon(sources, size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        const int square = size / assets::kIconArtSize;
        int wrong = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) wrong += icon.at(x, y) != art.at(x / square, y / square);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(DesktopIcon, SizesThatAreNoWholeMultipleOfTheArtAreRefused) {
    const assets::ArtSources sources = artSources();
    for (const int size : {0, -64, 32, 96, 100}) {
        SCOPED_TRACE(size);
        EXPECT_THROW(assets::desktopIcon(sources, size), std::invalid_argument);
    }
}

}  // namespace
