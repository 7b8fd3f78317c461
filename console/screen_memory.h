// How the console's drawing reaches display memory in each mode: the planes of the 16-colour
// modes byte by byte with masks, the 256-colour mode through the adapter.
#pragma once

#include <cstdint>

#include "machine/machine_state.h"

namespace console {

enum class SurfaceKind { text, planar, linear };

struct Surface {
    SurfaceKind kind = SurfaceKind::text;
    int width = 0;  // pixels
    int height = 0;
    int bytesPerRow = 0;  // of one plane row (planar) or of one pixel row (linear)
};

Surface surfaceOf(std::uint8_t biosMode);

// Every pixel from (left, top) to (right, bottom), both included and inside the surface.
void fillPixels(machine::VgaState& vga, const Surface& surface, int left, int top, int right, int bottom,
                int colour);

// An 8-pixel-wide cell at a multiple of 8: the set bits of each pattern row in the colour, the
// others in colour 0. Whatever of it lies outside the surface is left out.
void drawCell(machine::VgaState& vga, const Surface& surface, int x, int y, const std::uint8_t* patternRows,
              int rowCount, int colour);

// Pixel rows top + distance .. bottom - 1 move up to top .. bottom - distance - 1; the rows below
// keep what they had. Rows outside the surface are left out.
void moveRowsUp(machine::VgaState& vga, const Surface& surface, int top, int bottom, int distance);

// Text rows 2 to lastRow (counted from 1) move up one row; lastRow keeps what it had.
void moveTextRowsUp(machine::BiosState& bios, int lastRow);

}  // namespace console
