/*
 * Loads one image file into a block storage and merges the block's four bit planes into one colour
 * number a pixel, row by row.
 */
#include "tests/game/picture.h"

#include <cstdint>

#include "console/image_block.h"
#include "console/image_file.h"

namespace gametest {

Picture loadPicture(const std::filesystem::path& imageFile) {
    const auto bytes = std::filesystem::file_size(imageFile);
    console::BlockStorage storage(1, static_cast<int>(bytes / 4 + 1));
    console::loadImageFile(imageFile.string(), storage, 1);
    const console::ImageBlock block = console::blockAt(storage, 1).value();
    Picture picture{block.width, block.height, {}};
    const int planeRow = block.bytesPerPlaneRow();
    for (int y = 0; y < block.height; ++y) {
        for (int x = 0; x < block.width; ++x) {
            int colour = 0;
            for (int plane = 0; plane < 4; ++plane) {
                // Each pixel row is four plane rows in turn, with the leftmost pixel in the top
                // bit: x = 10 is bit 5 of byte 1.
                const std::uint8_t byte = block.rows[static_cast<std::size_t>((y * 4 + plane) * planeRow + x / 8)];
                colour |= ((byte >> (7 - x % 8)) & 1) << plane;
            }
            picture.colours.push_back(colour);
        }
    }
    return picture;
}

}  // namespace gametest
