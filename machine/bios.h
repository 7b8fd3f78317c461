// The BIOS video service: mode switches and the EGA palette registers.
#pragma once

#include <cstdint>

#include "machine/machine_state.h"

namespace machine {

// BIOS mode numbers: 03h text 80x25, 0Dh 320x200x16, 10h 640x350x16, 12h 640x480x16, 13h 320x200x256.
// Loads every register and palette as the BIOS would, clears display memory (and the text
// screen), homes the cursor and records the mode. Returns false for a mode it does not know.
bool biosSetMode(MachineState& pc, std::uint8_t biosMode);

// Function 10h, subfunction 00h.
void biosSetPaletteRegister(MachineState& pc, std::uint8_t index, std::uint8_t value);

}  // namespace machine
