// Chunked reading of the image data and the walk over its sub-blocks.
#include "viewer/image_data.h"

#include <algorithm>
#include <cstring>

#include "viewer/decoder_trap.h"

namespace viewer {

bool ImageData::fillChunk() {
    std::size_t got = 0;
    underDecoderTrap(program_, readFailed_, [&] { got = files_.readBytes(fileNumber_, chunk_); });
    chunkNext_ = 0;
    // Past the end of the file there is no more data, only the zero bytes the read fills in.
    chunkEnd_ = readFailed_ ? 0 : got;
    return chunkEnd_ > 0;
}

std::span<const std::uint8_t> ImageData::nextData() {
    while (!ended_) {
        if (chunkNext_ == chunkEnd_ && !fillChunk()) break;
        // The data bytes of the chunk move down over the length bytes between them.
        std::uint8_t* const start = chunk_.data() + chunkNext_;
        std::uint8_t* packed = start;
        while (chunkNext_ < chunkEnd_ && !ended_) {
            if (subBlockLeft_ == 0) {
                subBlockLeft_ = chunk_[chunkNext_++];
                // A zero length closes the data, whether or not the end code has come.
                ended_ = subBlockLeft_ == 0;
                continue;
            }
            const std::size_t n = std::min(subBlockLeft_, chunkEnd_ - chunkNext_);
            std::memmove(packed, chunk_.data() + chunkNext_, n);
            packed += n;
            chunkNext_ += n;
            subBlockLeft_ -= n;
        }
        if (packed != start) return {start, packed};
    }
    ended_ = true;
    return {};
}

}  // namespace viewer
