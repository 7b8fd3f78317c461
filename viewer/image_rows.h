// Where an image goes on the screen: placement, scales and clipping in 1/256 pixel, and the
// screen rows each decoded image row covers, passes of interlaced images included.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "viewer/lzw.h"
#include "viewer/video_writer.h"

namespace viewer {

inline constexpr std::int32_t kSubpixels = 256;  // positions and sizes are held in 1/256 pixel

struct ScreenSize {
    std::int32_t width = 0;  // pixels
    std::int32_t height = 0;
};

struct ImageBox {
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

struct ImagePlacement {
    std::int32_t x = 0;            // 1/256 pixel, after the left clip
    std::int32_t y = 0;
    std::int32_t lastRow = 0;      // the last image row's position
    std::int32_t skip = 0;         // screen pixels left out at the start of every row
    std::int32_t count = 0;        // screen pixels drawn of every row
    std::int32_t column = 0;
    std::int32_t yScale = 0;
    std::uint16_t horizontalStep = 0;  // 8.8 source advance per screen pixel
    std::int32_t screenRows = 0;
    std::int16_t passStep[4] = {};
    std::int32_t passStart[4] = {};
};

// A scale of -1 becomes the one that fits the image to the screen and is written back. Nothing
// when a scale is out of range or nothing of the image would be seen.
std::optional<ImagePlacement> placeImage(const ImageBox& image, ScreenSize screen, std::int16_t xOffset,
                                         std::int16_t yOffset, std::int16_t& xScale, std::int16_t& yScale);

// Draws each decoded row on the screen rows it covers, stretched when the horizontal scale is
// not 1:1, and says when no later row can be seen.
class ImageRows : public LzwRows {
public:
    ImageRows(VideoWriter& writer, const ImagePlacement& placement, bool interlaced);

    bool putRow(std::span<const std::uint8_t> row) override;

private:
    bool nextRowPosition();

    VideoWriter& writer_;
    const ImagePlacement placement_;
    const bool interlaced_;
    std::int32_t rowPos_ = 0;
    int pass_ = 0;
    std::vector<std::uint8_t> stretched_;
};

}  // namespace viewer
