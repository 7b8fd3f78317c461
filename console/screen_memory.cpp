// Filling, cells and row moves in display memory.
#include "console/screen_memory.h"

#include <algorithm>
#include <cstring>

#include "machine/vga.h"

namespace console {

namespace {

std::uint8_t planeFill(int colour, int plane) { return ((colour >> plane) & 1) ? 0xFF : 0x00; }

void mergeByte(std::uint8_t& target, std::uint8_t value, std::uint8_t mask) {
    target = static_cast<std::uint8_t>((target & ~mask) | (value & mask));
}

std::uint32_t linearOffset(const Surface& surface, int x, int y) {
    return static_cast<std::uint32_t>(y * surface.bytesPerRow + x);
}

void fillPlanar(machine::VgaState& vga, const Surface& surface, int left, int top, int right, int bottom,
                int colour) {
    const int firstByte = left / 8;
    const int lastByte = right / 8;
    const auto leftMask = static_cast<std::uint8_t>(0xFF >> (left % 8));
    const auto rightMask = static_cast<std::uint8_t>(0xFF << (7 - right % 8));
    for (int plane = 0; plane < 4; ++plane) {
        const std::uint8_t fill = planeFill(colour, plane);
        for (int y = top; y <= bottom; ++y) {
            std::uint8_t* row = vga.planes[plane] + y * surface.bytesPerRow;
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

}  // namespace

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
    if (x + 8 > surface.width) return;
    const int rows = std::min(rowCount, surface.height - y);
    if (surface.kind == SurfaceKind::planar) {
        for (int plane = 0; plane < 4; ++plane) {
            const std::uint8_t ink = planeFill(colour, plane);
            std::uint8_t* cell = vga.planes[plane] + y * surface.bytesPerRow + x / 8;
            for (int r = 0; r < rows; ++r) cell[r * surface.bytesPerRow] = patternRows[r] & ink;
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
    if (distance <= 0 || bottom - top <= distance) return;
    if (surface.kind == SurfaceKind::planar) {
        // In bands no taller than the move, top first, so that no copy overlaps its source: a
        // plain copy is many times quicker than an overlapping move under the sanitizers.
        const auto rowBytes = static_cast<std::size_t>(surface.bytesPerRow);
        for (auto& plane : vga.planes) {
            for (int y = top; y < bottom - distance; y += distance) {
                const int rows = std::min(distance, bottom - distance - y);
                std::memcpy(plane + y * rowBytes, plane + (y + distance) * rowBytes,
                            static_cast<std::size_t>(rows) * rowBytes);
            }
        }
    } else if (surface.kind == SurfaceKind::linear) {
        for (int y = top; y < bottom - distance; ++y) {
            for (int x = 0; x < surface.width; ++x) {
                const std::uint8_t colour = machine::videoRead(vga, linearOffset(surface, x, y + distance));
                machine::videoWrite(vga, linearOffset(surface, x, y), colour);
            }
        }
    }
}

}  // namespace console
