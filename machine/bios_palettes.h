// The colour tables the BIOS loads into the DAC when it sets a mode.
#pragma once

#include <cstdint>

namespace machine {

using DacEntry = std::uint8_t[3];

// The 64 colours of the EGA: bits 2, 1, 0 add two thirds of red, green, blue; bits 5, 4, 3 one third.
void egaDacColour(int displayValue, DacEntry& entry);
// The VGA's 256-colour start table: 16 CGA colours, 16 greys, 216 hues, 8 black.
void vgaDefaultDacColour(int index, DacEntry& entry);

}  // namespace machine
