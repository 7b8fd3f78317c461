// Image blocks and the storages that hold them: rectangles of planar pixels kept in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace console {

// How drawBlock combines each block pixel with the screen pixel under it, by the codes the
// programs pass; the operations are bitwise on the colour numbers.
enum class BlockAction : int { bitOr = 0, bitAnd = 1, inverse = 2, replace = 3, bitXor = 4 };

// An array of 4-byte elements indexed from lowerBound to upperBound; blocks begin at the first
// byte of an element, and one storage may hold several. Every access stays inside it: an index
// outside the bounds is error 5 ("Illegal function call").
class BlockStorage {
public:
    static constexpr std::size_t kElementBytes = 4;

    // upperBound below lowerBound is error 5.
    BlockStorage(int lowerBound, int upperBound);

    int lowerBound() const { return lowerBound_; }
    int upperBound() const { return upperBound_; }
    std::span<std::uint8_t> bytes() { return bytes_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    // The bytes from the element's first byte to the end of the storage.
    std::span<std::uint8_t> from(int elementIndex);
    std::span<const std::uint8_t> from(int elementIndex) const;

    // The image file loaded from the element on, so that an error about a block there can name
    // it: the one loaded at the nearest element at or below; empty when none was.
    void noteLoadedFile(int elementIndex, std::string_view fileName);
    std::string_view loadedFileAt(int elementIndex) const;

private:
    std::size_t offsetOf(int elementIndex) const;

    int lowerBound_ = 1;
    int upperBound_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::vector<std::pair<int, std::string>> loadedFiles_;  // by the element they start at
};

// A block as it lies in memory: width and height (16-bit little-endian), then per row the four
// plane rows of plane 0 to 3, each (width + 7) / 8 bytes, leftmost pixel in bit 7.
struct ImageBlock {
    static constexpr std::size_t kHeaderBytes = 4;

    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> rows;  // exactly 4 * bytesPerPlaneRow() * height bytes

    int bytesPerPlaneRow() const { return (width + 7) / 8; }
};

// The block at an element; nothing when the element is outside the storage or the block's
// header or rows would pass its end (what drawing refuses with error 5).
std::optional<ImageBlock> blockAt(const BlockStorage& storage, int elementIndex);

}  // namespace console
