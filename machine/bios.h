// The BIOS video service: mode switches and the EGA palette registers.
#pragma once

#include <cstdint>

#include "machine/bios_modes.h"
#include "machine/machine_state.h"

namespace machine {

// Loads every register and palette as the BIOS would, clears display memory (and the text
// screen), homes the cursor and records the mode. Returns false for a mode it does not know.
bool biosSetMode(MachineState& pc, std::uint8_t biosMode);

// Function 10h, subfunction 00h.
void biosSetPaletteRegister(MachineState& pc, std::uint8_t index, std::uint8_t value);

}  // namespace machine
