// Element addressing of block storages and reading a block's header.
#include "console/image_block.h"

#include "console/run_time_error.h"

namespace console {

BlockStorage::BlockStorage(int lowerBound, int upperBound) : lowerBound_(lowerBound), upperBound_(upperBound) {
    if (upperBound < lowerBound) raiseError(ErrorNumber::illegalFunctionCall);
    // Both bounds count, so 1 to 10 makes 10 elements and 40 bytes, all zero at first. The 64-bit
    // step keeps bounds that lie far apart from overflowing int.
    const auto elements = static_cast<std::size_t>(static_cast<std::int64_t>(upperBound) - lowerBound + 1);
    bytes_.resize(elements * kElementBytes);
}

std::size_t BlockStorage::offsetOf(int elementIndex) const {
    if (elementIndex < lowerBound_ || elementIndex > upperBound_) raiseError(ErrorNumber::illegalFunctionCall);
    return static_cast<std::size_t>(static_cast<std::int64_t>(elementIndex) - lowerBound_) * kElementBytes;
}

std::span<std::uint8_t> BlockStorage::from(int elementIndex) {
    return std::span<std::uint8_t>(bytes_).subspan(offsetOf(elementIndex));
}

std::span<const std::uint8_t> BlockStorage::from(int elementIndex) const {
    return std::span<const std::uint8_t>(bytes_).subspan(offsetOf(elementIndex));
}

void BlockStorage::noteLoadedFile(int elementIndex, std::string_view fileName) {
    // Dropping the older entry first leaves at most one name per element, the latest.
    std::erase_if(loadedFiles_, [elementIndex](const auto& loaded) { return loaded.first == elementIndex; });
    loadedFiles_.emplace_back(elementIndex, fileName);
}

// With files noted at 1 and 500, element 300 gives the one at 1. The view points into
// loadedFiles_, so a later noteLoadedFile can invalidate it.
std::string_view BlockStorage::loadedFileAt(int elementIndex) const {
    const std::pair<int, std::string>* nearest = nullptr;
    for (const auto& loaded : loadedFiles_)
        if (loaded.first <= elementIndex && (nearest == nullptr || loaded.first > nearest->first)) nearest = &loaded;
    return nearest == nullptr ? std::string_view() : std::string_view(nearest->second);
}

std::optional<ImageBlock> blockAt(const BlockStorage& storage, int elementIndex) {
    // Tested here because from() would raise error 5, while this function answers with nothing.
    if (elementIndex < storage.lowerBound() || elementIndex > storage.upperBound()) return std::nullopt;
    const std::span<const std::uint8_t> bytes = storage.from(elementIndex);
    if (bytes.size() < ImageBlock::kHeaderBytes) return std::nullopt;
    ImageBlock block;
    block.width = bytes[0] | bytes[1] << 8;
    block.height = bytes[2] | bytes[3] << 8;
    // Width 10 takes 2 bytes per plane row, so with height 3 the rows need 2 * 4 * 3 = 24 bytes.
    const std::size_t rowBytes =
        static_cast<std::size_t>(block.bytesPerPlaneRow()) * 4 * static_cast<std::size_t>(block.height);
    // The header check above keeps this unsigned subtraction from wrapping.
    if (rowBytes > bytes.size() - ImageBlock::kHeaderBytes) return std::nullopt;
    // A view, not a copy: the block is good only while the storage lives, and shows later writes
    // to it.
    block.rows = bytes.subspan(ImageBlock::kHeaderBytes, rowBytes);
    return block;
}

}  // namespace console
