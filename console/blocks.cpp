// Drawing image blocks onto the planes with the five actions, a whole plane byte at a time.
#include "console/console.h"

#include <optional>
#include <utility>

#include "console/run_time_error.h"
#include "console/screen_memory.h"

namespace console {

namespace {

// Only the pixels under the mask change: the block's edges share screen bytes with their
// neighbours, which stay as they are.
template <BlockAction action>
void combine(std::uint8_t& screen, std::uint8_t bits, std::uint8_t mask) {
    if constexpr (action == BlockAction::bitOr) {
        screen = static_cast<std::uint8_t>(screen | (bits & mask));
    } else if constexpr (action == BlockAction::bitAnd) {
        screen = static_cast<std::uint8_t>(screen & (bits | ~mask));
    } else if constexpr (action == BlockAction::inverse) {
        screen = static_cast<std::uint8_t>((screen & ~mask) | (~bits & mask));
    } else if constexpr (action == BlockAction::replace) {
        screen = static_cast<std::uint8_t>((screen & ~mask) | (bits & mask));
    } else {
        screen = static_cast<std::uint8_t>(screen ^ (bits & mask));
    }
}

template <BlockAction action>
void drawRows(machine::VgaState& vga, const Surface& surface, int left, int top, const ImageBlock& block) {
    const int bytes = block.bytesPerPlaneRow();
    const int shift = left % 8;
    // Bits past the W-th pixel of a plane row are not part of the picture.
    const auto lastMask = static_cast<std::uint8_t>(0xFF << (bytes * 8 - block.width));
    const std::uint8_t* source = block.rows.data();
    for (int r = 0; r < block.height; ++r) {
        const int rowOffset = (top + r) * surface.bytesPerRow + left / 8;
        for (auto& plane : vga.planes) {
            std::uint8_t* target = plane + rowOffset;
            for (int i = 0; i < bytes; ++i) {
                const std::uint8_t bits = source[i];
                const std::uint8_t mask = i == bytes - 1 ? lastMask : 0xFF;
                combine<action>(target[i], static_cast<std::uint8_t>(bits >> shift),
                                static_cast<std::uint8_t>(mask >> shift));
                const auto spillMask = static_cast<std::uint8_t>(mask << (8 - shift));
                if (shift != 0 && spillMask != 0) {
                    combine<action>(target[i + 1], static_cast<std::uint8_t>(bits << (8 - shift)), spillMask);
                }
            }
            source += bytes;
        }
    }
}

}  // namespace

void Console::drawBlock(float x, float y, const BlockStorage& storage, int elementIndex, BlockAction action) {
    // Refusals name the block's file as they are raised: some callers meet them often, and a
    // wrapper that caught and raised them again would double the cost of each.
    const auto fileName = [&] { return storage.loadedFileAt(elementIndex); };
    const auto [left, top] = namingFileBy(fileName, [&] { return std::pair(roundToInteger(x), roundToInteger(y)); });
    // Blocks are in the layout of the 16-colour planar modes; the others have no use for them.
    // An action code outside the five is refused like a block that does not fit.
    const Surface surface = surfaceOf(pc().bios.videoMode);
    const std::optional<ImageBlock> block = blockAt(storage, elementIndex);
    if (surface.kind != SurfaceKind::planar || action < BlockAction::bitOr || action > BlockAction::bitXor || !block ||
        left < 0 || top < 0 || block->width == 0 || block->height == 0 || left + block->width > surface.width ||
        top + block->height > surface.height) {
        raiseError(ErrorNumber::illegalFunctionCall, fileName());
    }

    machine::VgaState& vga = pc().vga;
    switch (action) {
    case BlockAction::bitOr: drawRows<BlockAction::bitOr>(vga, surface, left, top, *block); break;
    case BlockAction::bitAnd: drawRows<BlockAction::bitAnd>(vga, surface, left, top, *block); break;
    case BlockAction::inverse: drawRows<BlockAction::inverse>(vga, surface, left, top, *block); break;
    case BlockAction::replace: drawRows<BlockAction::replace>(vga, surface, left, top, *block); break;
    case BlockAction::bitXor: drawRows<BlockAction::bitXor>(vga, surface, left, top, *block); break;
    }
    machine_.noteDisplayWrite();
}

}  // namespace console
