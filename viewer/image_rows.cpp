// Placement of the image and the screen rows of each decoded row.
#include "viewer/image_rows.h"

#include <algorithm>
#include <limits>

namespace viewer {

namespace {

// Works out once where an image lands, then follows its rows down the screen as they are decoded.
// placeImage turns box, offsets and scales into an ImagePlacement; ImageRows keeps a copy and a
// running position that starts at the image's top. Each putRow draws at that position and then
// advances it, so rows must come in stream order. Its true result makes the LZW decoder stop
// early.
constexpr std::int32_t kWidestScaledRow = 2048 * kSubpixels;
// Eight times this is 32760, so the widest pass step still fits its 16-bit field.
constexpr std::int32_t kLargestYScale = 4095;
constexpr std::uint16_t kUnscaledStep = 256;
constexpr int kLastPass = 3;
// With the first rows below, the passes take rows 0, 8, 16..., then 4, 12..., then 2, 6, 10...,
// then 1, 3, 5...
constexpr std::int32_t kPassRowStep[4] = {8, 8, 4, 2};
constexpr std::int32_t kPassFirstRow[4] = {0, 4, 2, 1};

// False when the fitted scale cannot be had: an empty image, or a scale beyond 16 bits.
bool fitScale(std::int16_t& scale, std::int32_t screenSubpixels, std::uint16_t imageSize) {
    if (scale != -1) return true;
    if (imageSize == 0) return false;
    const std::int32_t fitted = screenSubpixels / imageSize;
    if (fitted > std::numeric_limits<std::int16_t>::max()) return false;
    scale = static_cast<std::int16_t>(fitted);
    return true;
}

}  // namespace

std::optional<ImagePlacement> placeImage(const ImageBox& image, ScreenSize screen, std::int16_t xOffset,
                                         std::int16_t yOffset, std::int16_t& xScale, std::int16_t& yScale) {
    const std::int32_t screenWidth = screen.width * kSubpixels;
    const std::int32_t screenHeight = screen.height * kSubpixels;
    const bool xFits = fitScale(xScale, screenWidth, image.width);
    const bool yFits = fitScale(yScale, screenHeight, image.height);

    std::int32_t scaledWidth = std::int32_t{xScale} * image.width;
    const std::int32_t scaledHeight = std::int32_t{yScale} * image.height;
    // A horizontal scale of 1 would give a step of 65536, one too many for 16 bits; 2 gives 32768.
    // A scale still at -1 is turned away here too.
    if (!xFits || !yFits || xScale <= 1 || yScale <= 0 || scaledWidth > kWidestScaledRow || yScale > kLargestYScale) {
        return std::nullopt;
    }

    ImagePlacement p;
    p.x = (std::int32_t{image.left} + xOffset) * kSubpixels;
    p.y = (std::int32_t{image.top} + yOffset) * kSubpixels;
    // An image starting 10 pixels left of the screen gets skip 10 and loses 2560 subpixels of
    // width. The top is not clipped here: putRow passes over the rows above the screen.
    if (p.x < 0) {
        p.skip = -p.x / kSubpixels;
        scaledWidth += p.x;
        p.x = 0;
    }
    const std::int32_t right = p.x + scaledWidth - kSubpixels;
    const std::int32_t bottom = p.y + scaledHeight - kSubpixels;
    p.count = scaledWidth / kSubpixels;
    if (p.x + p.count * kSubpixels > screenWidth) p.count = (screenWidth - p.x) / kSubpixels;
    if (p.x >= screenWidth || p.y >= screenHeight || right < 0 || bottom < 0 || p.count <= 0) return std::nullopt;
    // Not the bottom edge: below 1:1 that lies above the last row, which a pass would then miss.
    p.lastRow = p.y + yScale * (std::int32_t{image.height} - 1);

    p.column = p.x / kSubpixels;
    p.yScale = yScale;
    p.horizontalStep = static_cast<std::uint16_t>(65536 / xScale);
    p.screenRows = screen.height;
    for (int i = 0; i < 4; ++i) {
        p.passStep[i] = static_cast<std::int16_t>(yScale * kPassRowStep[i]);
        p.passStart[i] = p.y + yScale * kPassFirstRow[i];
    }
    return p;
}

ImageRows::ImageRows(VideoWriter& writer, const ImagePlacement& placement, bool interlaced)
    : writer_(writer), placement_(placement), interlaced_(interlaced), rowPos_(placement.y) {
    if (placement_.horizontalStep != kUnscaledStep) {
        // The skipped pixels are stretched too, because putScanLine is given the skip as an offset
        // into the line.
        stretched_.resize(static_cast<std::size_t>(placement_.skip + placement_.count));
    }
}

bool ImageRows::putRow(std::span<const std::uint8_t> row) {
    // Division truncates toward zero, also above the screen: rows there are never drawn.
    const std::int32_t first = std::max(rowPos_ / kSubpixels, 0);
    // The end is exclusive and equals the next image row's start, so neighbours neither overlap
    // nor leave a gap. At scale 384, row 0 covers screen row 0 and row 1 covers 1 and 2; at 128,
    // every other row covers none.
    const std::int32_t end = std::min((rowPos_ + placement_.yScale) / kSubpixels, placement_.screenRows);
    if (first < end) {
        std::span<const std::uint8_t> pixels = row;
        if (placement_.horizontalStep != kUnscaledStep) {
            stretchLine(row, stretched_, row.size(), placement_.horizontalStep);
            pixels = stretched_;
        }
        for (std::int32_t r = first; r < end; ++r) {
            writer_.putScanLine(static_cast<std::uint16_t>(placement_.skip), pixels,
                                static_cast<std::uint16_t>(placement_.column), static_cast<std::uint16_t>(r),
                                static_cast<std::uint16_t>(placement_.count));
        }
    }
    return nextRowPosition();
}

bool ImageRows::nextRowPosition() {
    const std::int32_t screenBottom = placement_.screenRows * kSubpixels;
    if (!interlaced_) {
        rowPos_ += placement_.yScale;
        return rowPos_ >= screenBottom;
    }
    rowPos_ += placement_.passStep[pass_];
    // A loop, since a short image can leave a pass without rows: with 3 rows, pass 0 ends after
    // row 0, pass 1 would start at row 4, and pass 2 takes row 2.
    while (rowPos_ > placement_.lastRow) {
        // Every pass has reached the image's last row: whatever data follows has no place.
        if (pass_ == kLastPass) return true;
        ++pass_;
        rowPos_ = placement_.passStart[pass_];
    }
    // Earlier passes may run below the screen, but a later one starts again near the top, so only
    // the last can end the drawing here.
    return pass_ == kLastPass && rowPos_ >= screenBottom;
}

}  // namespace viewer
