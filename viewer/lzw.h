// The LZW step of the picture decoder: compressed bytes in, whole image rows out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace viewer {

// The image data with its sub-block lengths already taken out.
class LzwInput {
public:
    virtual ~LzwInput() = default;
    // The next run of data bytes, held by the input until the next call; empty when the data
    // has ended. Asked for only when the codes need more.
    virtual std::span<const std::uint8_t> nextData() = 0;
};

class LzwRows {
public:
    virtual ~LzwRows() = default;
    // One complete image row, in the order the data brings them. True: no later row can be
    // seen, stop.
    virtual bool putRow(std::span<const std::uint8_t> row) = 0;
};

struct LzwSetup {
    int minimumCodeSize = 8;  // 0 to 11
    int pixelBits = 8;        // from the screen descriptor, 1 to 8: the pixel mask is 2^bits - 1
    std::size_t rowWidth = 1; // at least 1
    std::size_t rows = 1;     // what the picture holds: the working storage is sized to it
};

enum class LzwEnd {
    endCode,
    dataEnded,  // the data ran out before the end code; a code cut off by it is dropped
    stopped,    // the rows said stop
    badCode,    // a code above the next free code, or a string that runs in a circle
};

inline constexpr int kLargestMinimumCodeSize = 11;

// Every pixel is a code or table suffix masked with the pixel mask, as the viewer has always
// decoded, also for data whose minimum code size disagrees with the colour bits.
LzwEnd decodeLzw(const LzwSetup& setup, LzwInput& input, LzwRows& rows);

}  // namespace viewer
