// Chunked reading of the image data and the walk over its sub-blocks.
#include "viewer/image_data.h"

#include <algorithm>
#include <cstring>

#include "viewer/decoder_trap.h"

namespace viewer {

bool ImageData::fillChunk() {
    std::size_t got = 0;
    underDecoderTrap(readFailed_, [&] { got = files_.readBytes(fileNumber_, chunk_); });
    chunkNext_ = 0;
    // Past the end of the file there is no more data, only the zero bytes the read fills in.
    chunkEnd_ = readFailed_ ? 0 : got;
    return chunkEnd_ > 0;
}

std::size_t ImageData::readData(std::span<std::uint8_t> dest) {
    std::size_t filled = 0;
    while (filled < dest.size() && !ended_) {
        if (chunkNext_ == chunkEnd_) {
            // The next chunk only once the caller has nothing left: its read might fail.
            if (filled > 0) break;
            if (!fillChunk()) {
                ended_ = true;
                break;
            }
        }
        if (subBlockLeft_ == 0) {
            subBlockLeft_ = chunk_[chunkNext_++];
            // A zero length closes the data, whether or not the end code has come.
            ended_ = subBlockLeft_ == 0;
            continue;
        }
        const std::size_t n = std::min({subBlockLeft_, chunkEnd_ - chunkNext_, dest.size() - filled});
        std::memcpy(dest.data() + filled, chunk_.data() + chunkNext_, n);
        chunkNext_ += n;
        subBlockLeft_ -= n;
        filled += n;
    }
    return filled;
}

}  // namespace viewer
