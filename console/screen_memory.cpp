// Filling, cells and row moves in display memory.
#include "console/screen_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "machine/vga.h"

namespace console {

namespace {

// Spreads one bit of the colour over eight pixels: colour 5 (binary 0101) gives 0xFF for planes 0
// and 2 and 0x00 for planes 1 and 3.
std::uint8_t planeFill(int colour, int plane) { return ((colour >> plane) & 1) ? 0xFF : 0x00; }

// Bits set in mask come from value, the others keep what target had; this spares the neighbouring
// pixels that share an edge byte.
void mergeByte(std::uint8_t& target, std::uint8_t value, std::uint8_t mask) {
    target = static_cast<std::uint8_t>((target & ~mask) | (value & mask));
}

std::uint32_t linearOffset(const Surface& surface, int x, int y) {
    return static_cast<std::uint32_t>(y * surface.bytesPerRow + x);
}

// Fills each plane in turn, row by row: a masked byte at either edge and whole bytes between them.
// Nothing is clipped here, so the rectangle must lie inside the surface with left <= right.
void fillPlanar(machine::VgaState& vga, const Surface& surface, int left, int top, int right, int bottom,
                int colour) {
    const int firstByte = left / 8;
    const int lastByte = right / 8;
    // Bit 7 is the leftmost pixel of a byte. For left = 10 and right = 20 the masks are 0x3F
    // (pixels 10 to 15 of byte 1) and 0xF8 (pixels 16 to 20 of byte 2).
    const auto leftMask = static_cast<std::uint8_t>(0xFF >> (left % 8));
    const auto rightMask = static_cast<std::uint8_t>(0xFF << (7 - right % 8));
    for (int plane = 0; plane < 4; ++plane) {
        const std::uint8_t fill = planeFill(colour, plane);
        for (int y = top; y <= bottom; ++y) {
            std::uint8_t* row = vga.planes[plane] + y * surface.bytesPerRow;
            // Both edges in one byte need the two masks combined. Going on to the memset would
            // also turn a length of -1 into a huge size_t.
            if (firstByte == lastByte) {
                mergeByte(row[firstByte], fill, leftMask & rightMask);
                continue;
            }
            mergeByte(row[firstByte], fill, leftMask);
            std::memset(row + firstByte + 1, fill, static_cast<std::size_t>(lastByte - firstByte - 1));
            mergeByte(row[lastByte], fill, rightMask);
        }
    }
}

// A move to lower addresses. Under clang in steps of 64 bytes copied in place, each clear of its
// source when the move goes 64 bytes or more: no library call, so none of the sanitizers' range
// checks on every call, which cost more than the copy (display memory lives in the session's
// shared pages, where AddressSanitizer knows no bounds anyway).
void moveDown(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) {
#if defined(__has_builtin)
#if __has_builtin(__builtin_memcpy_inline)
    constexpr std::size_t kStep = 64;
    // Source and target of one 64-byte step must not overlap. Shorter distances, such as one
    // 40-byte row, go to memmove, which allows overlap.
    if (from - to >= static_cast<std::ptrdiff_t>(kStep)) {
        std::size_t done = 0;
        for (; done + kStep <= bytes; done += kStep) __builtin_memcpy_inline(to + done, from + done, kStep);
        for (; done < bytes; ++done) to[done] = from[done];
        return;
    }
#endif
#endif
    std::memmove(to, from, bytes);
}

}  // namespace

// Any other mode gives the default Surface, text with zero sizes, for which the pixel functions
// below draw nothing.
Surface surfaceOf(std::uint8_t biosMode) {
    switch (biosMode) {
    case machine::kBios320x200x16: return {SurfaceKind::planar, 320, 200, 40};
    case machine::kBios640x350x16: return {SurfaceKind::planar, 640, 350, 80};
    case machine::kBios640x480x16: return {SurfaceKind::planar, 640, 480, 80};
    case machine::kBios320x200x256: return {SurfaceKind::linear, 320, 200, 320};
    default: return {};
    }
}

void fillPixels(machine::VgaState& vga, const Surface& surface, int left, int top, int right, int bottom,
                int colour) {
    if (surface.kind == SurfaceKind::planar) {
        fillPlanar(vga, surface, left, top, right, bottom, colour);
    } else if (surface.kind == SurfaceKind::linear) {
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                machine::videoWrite(vga, linearOffset(surface, x, y), static_cast<std::uint8_t>(colour));
            }
        }
    }
}

void drawCell(machine::VgaState& vga, const Surface& surface, int x, int y, const std::uint8_t* patternRows,
              int rowCount, int colour) {
    // A cell that does not fit across is dropped whole, not cut: at width 320 a cell at x = 320
    // vanishes.
    if (x + 8 > surface.width) return;
    // Cuts the cell at the bottom edge: y = 196 on 200 rows leaves 4. A cell wholly below gives
    // zero or less, and the loops do not run.
    const int rows = std::min(rowCount, surface.height - y);
    if (surface.kind == SurfaceKind::planar) {
        // A row of all four planes at a time, from one offset that steps down the cell.
        std::uint8_t inks[4];
        for (int plane = 0; plane < 4; ++plane) inks[plane] = planeFill(colour, plane);
        const auto rowBytes = static_cast<std::size_t>(surface.bytesPerRow);
        std::size_t at = static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x / 8);
        for (int r = 0; r < rows; ++r, at += rowBytes) {
            const std::uint8_t pattern = patternRows[r];
            // The whole byte is replaced without a mask, which is why x must be a multiple of 8.
            // Clear pattern bits become 0 in all four planes, that is colour 0.
            for (int plane = 0; plane < 4; ++plane) vga.planes[plane][at] = pattern & inks[plane];
        }
    } else if (surface.kind == SurfaceKind::linear) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < 8; ++c) {
                const bool set = (patternRows[r] >> (7 - c)) & 1;
                machine::videoWrite(vga, linearOffset(surface, x + c, y + r),
                                    static_cast<std::uint8_t>(set ? colour : 0));
            }
        }
    }
}

void moveRowsUp(machine::VgaState& vga, const Surface& surface, int top, int bottom, int distance) {
    bottom = std::min(bottom, surface.height);
    // Without a row left to move, the byte count below would go negative and wrap to a huge
    // size_t.
    if (distance <= 0 || bottom - top <= distance) return;
    if (surface.kind == SurfaceKind::planar) {
        const auto rowBytes = static_cast<std::size_t>(surface.bytesPerRow);
        const auto movedBytes = static_cast<std::size_t>(bottom - distance - top) * rowBytes;
        for (auto& plane : vga.planes)
            moveDown(plane + top * rowBytes, plane + (top + distance) * rowBytes, movedBytes);
    } else if (surface.kind == SurfaceKind::linear) {
        // Top to bottom, so that each source row is read before a later step overwrites it.
        for (int y = top; y < bottom - distance; ++y) {
            for (int x = 0; x < surface.width; ++x) {
                const std::uint8_t colour = machine::videoRead(vga, linearOffset(surface, x, y + distance));
                machine::videoWrite(vga, linearOffset(surface, x, y), colour);
            }
        }
    }
}

// lastRow must be at least 1; 1 moves nothing, while 0 would make the size wrap.
void moveTextRowsUp(machine::BiosState& bios, int lastRow) {
    auto* cells = reinterpret_cast<std::uint8_t*>(&bios.text[0][0]);
    moveDown(cells, cells + sizeof bios.text[0], static_cast<std::size_t>(lastRow - 1) * sizeof bios.text[0]);
}

}  // namespace console
