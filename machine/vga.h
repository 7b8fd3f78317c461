// The adapter's ports and display memory, as a program sees them at 3C0h-3DAh and at A000h.
#pragma once

#include <cstdint>

#include "machine/machine_state.h"

namespace machine {

void portWrite(VgaState& vga, std::uint16_t port, std::uint8_t value);
std::uint8_t portRead(VgaState& vga, std::uint16_t port);

// Offsets are within the 64 KiB window at segment A000h. Writes go through the map mask, chain-4,
// write mode 0 with the bit mask and the latches; a read loads all four latches.
void videoWrite(VgaState& vga, std::uint32_t offset, std::uint8_t value);
std::uint8_t videoRead(VgaState& vga, std::uint32_t offset);

}  // namespace machine
