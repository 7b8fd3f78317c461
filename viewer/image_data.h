// The image data of a picture file as one run of bytes: read in 10000-byte chunks, the
// sub-block lengths taken out in place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/files.h"
#include "console/program_control.h"
#include "viewer/lzw.h"

namespace viewer {

inline constexpr std::size_t kChunkBytes = 10000;

class ImageData : public LzwInput {
public:
    // The file's position is at the first sub-block's length byte.
    ImageData(console::FileTable& files, console::ProgramControl& program, int fileNumber)
        : files_(files), program_(program), fileNumber_(fileNumber) {}

    // What is left of the current chunk with the sub-block lengths taken out, or the next
    // chunk's when nothing is.
    std::span<const std::uint8_t> nextData() override;

    // A chunk read raised an error; the data ended there.
    bool readFailed() const { return readFailed_; }

private:
    bool fillChunk();

    console::FileTable& files_;
    console::ProgramControl& program_;
    const int fileNumber_;
    std::array<std::uint8_t, kChunkBytes> chunk_;  // only what a read brought is looked at
    std::size_t chunkNext_ = 0;
    std::size_t chunkEnd_ = 0;  // bytes of the chunk that came from the file
    std::size_t subBlockLeft_ = 0;
    bool ended_ = false;
    bool readFailed_ = false;
};

}  // namespace viewer
