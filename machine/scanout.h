// What the monitor shows: the picture the adapter's registers describe, at the mode's own
// resolution (text modes as 9x16 cells), as 8-bit RGBA.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/machine_state.h"

namespace machine {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // R in the low byte, then G, B, A (0xFF)
};

// Reuses the frame's storage when the size is unchanged.
void scanOut(const MachineState& pc, Frame& frame);

// A 6-bit colour component as the screen shows it: round(v * 255 / 63).
constexpr std::uint8_t expandComponent(std::uint8_t v) { return static_cast<std::uint8_t>((v * 255 + 31) / 63); }

}  // namespace machine
