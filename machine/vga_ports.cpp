// The adapter's I/O ports: sequencer, graphics controller, CRT controller, attribute controller,
// miscellaneous output, colour registers (DAC) and the input status register.
#include <cstddef>

#include "machine/vga.h"

namespace machine {

namespace {

// Applies byte-wide port writes and reads to a VgaState, which holds the registers, indexes and
// latches, so the functions keep nothing themselves. Sequencer, graphics and CRT registers take
// two steps: the index port stores a number, and a later access to the data port uses it. The
// attribute controller takes index and data on one port, told apart by a flip-flop, while the DAC
// counts through three components per entry, separately for reads and writes. Some reads change
// state too, so portRead takes the state as non-const.
constexpr std::uint8_t kCrtcOverflow = 0x07;
constexpr std::uint8_t kCrtcProtectBit = 0x80;
constexpr std::uint8_t kLineCompareBit8 = 0x10;  // stays writable in the overflow register under protection

// portWrite stores index bytes unchecked, so the range is enforced here: a write past the end of
// the array is dropped.
template <std::size_t N>
void writeIndexed(std::uint8_t (&registers)[N], std::uint8_t index, std::uint8_t value) {
    if (index < N) registers[index] = value;
}

template <std::size_t N>
std::uint8_t readIndexed(const std::uint8_t (&registers)[N], std::uint8_t index) {
    return index < N ? registers[index] : 0xFF;
}

void crtcWrite(VgaState& vga, std::uint8_t value) {
    const std::uint8_t index = vga.crtcIndex;
    if (index >= sizeof vga.crtc) return;
    // While the protect bit is set, registers 0 to 7 keep their values, so a program must clear it
    // before changing the timing.
    const bool protectedIndex = index <= 7 && (vga.crtc[kCrtcVerticalRetraceEnd] & kCrtcProtectBit);
    if (!protectedIndex) {
        vga.crtc[index] = value;
    } else if (index == kCrtcOverflow) {
        // Only bit 4 comes from the new value: with 0x0F stored, writing 0xF0 gives 0x1F.
        vga.crtc[index] = static_cast<std::uint8_t>((vga.crtc[index] & ~kLineCompareBit8) | (value & kLineCompareBit8));
    }
}

void attributeWrite(VgaState& vga, std::uint8_t value) {
    if (!vga.attributeFlipFlopData) {
        vga.attributeIndex = value & 0x3F;  // bit 5 gives the palette back to the display
    } else {
        // The stored index still carries bit 5, which is no part of the register number: 0x30
        // selects register 0x10.
        const std::uint8_t index = vga.attributeIndex & 0x1F;
        if (index < 16) {
            vga.attribute[index] = value & 0x3F;
        } else {
            writeIndexed(vga.attribute, index, value);
        }
    }
    // Flips after index and data bytes alike; the index does not advance, so each register needs
    // its own pair.
    vga.attributeFlipFlopData = !vga.attributeFlipFlopData;
}

void dacDataWrite(VgaState& vga, std::uint8_t value) {
    // Components wait here until the third arrives, so an entry never holds a half-written colour.
    vga.dacWritePending[vga.dacWriteComponent] = value & 0x3F;
    if (++vga.dacWriteComponent < 3) return;
    for (int c = 0; c < 3; ++c) vga.dac[vga.dacWriteIndex][c] = vga.dacWritePending[c];
    vga.dacWriteComponent = 0;
    ++vga.dacWriteIndex;  // wraps from 255 to 0 as on the hardware
}

std::uint8_t dacDataRead(VgaState& vga) {
    const std::uint8_t value = vga.dac[vga.dacReadIndex][vga.dacReadComponent];
    if (++vga.dacReadComponent == 3) {
        vga.dacReadComponent = 0;
        ++vga.dacReadIndex;
    }
    return value;
}

}  // namespace

// The index must go first. This does not suit the attribute controller, which takes both bytes on
// one port.
void portWriteIndexed(VgaState& vga, std::uint16_t indexPort, std::uint8_t index, std::uint8_t value) {
    portWrite(vga, indexPort, index);
    portWrite(vga, static_cast<std::uint16_t>(indexPort + 1), value);
}

void portWrite(VgaState& vga, std::uint16_t port, std::uint8_t value) {
    switch (port) {
    case kAttributePort: attributeWrite(vga, value); break;
    case kMiscOutputWritePort: vga.miscOutput = value; break;
    case kSequencerIndexPort: vga.sequencerIndex = value; break;
    case kSequencerDataPort: writeIndexed(vga.sequencer, vga.sequencerIndex, value); break;
    case kDacReadIndexPort:
        vga.dacReadIndex = value;
        // Restarting the component count drops a half-read triple; the write side has its own
        // count and is untouched.
        vga.dacReadComponent = 0;
        break;
    case kDacWriteIndexPort:
        vga.dacWriteIndex = value;
        vga.dacWriteComponent = 0;
        break;
    case kDacDataPort: dacDataWrite(vga, value); break;
    case kGraphicsIndexPort: vga.graphicsIndex = value; break;
    case kGraphicsDataPort: writeIndexed(vga.graphics, vga.graphicsIndex, value); break;
    case kCrtcIndexPort: vga.crtcIndex = value; break;
    case kCrtcDataPort: crtcWrite(vga, value); break;
    default: break;  // the pixel mask and unknown ports take nothing
    }
}

std::uint8_t portRead(VgaState& vga, std::uint16_t port) {
    switch (port) {
    case kAttributePort: return vga.attributeIndex;
    case kAttributeReadPort: return readIndexed(vga.attribute, vga.attributeIndex & 0x1F);
    case kMiscOutputReadPort: return vga.miscOutput;
    case kSequencerIndexPort: return vga.sequencerIndex;
    case kSequencerDataPort: return readIndexed(vga.sequencer, vga.sequencerIndex);
    case kPixelMaskPort: return 0xFF;
    case kDacWriteIndexPort: return vga.dacWriteIndex;
    case kDacDataPort: return dacDataRead(vga);
    case kGraphicsIndexPort: return vga.graphicsIndex;
    case kGraphicsDataPort: return readIndexed(vga.graphics, vga.graphicsIndex);
    case kCrtcIndexPort: return vga.crtcIndex;
    case kCrtcDataPort: return readIndexed(vga.crtc, vga.crtcIndex);
    case kInputStatusPort:
        // Makes the next attribute write an index, whatever state the flip-flop was in.
        vga.attributeFlipFlopData = false;
        // Retrace and display-disable alternate from read to read, so that a program waiting
        // for the retrace to begin or to end is never kept waiting.
        vga.inputStatusToggle = !vga.inputStatusToggle;
        // Bit 3 is the retrace and bit 0 display-disable, set together: 8 + 1 = 9.
        return vga.inputStatusToggle ? 0x09 : 0x00;
    default: return 0xFF;
    }
}

}  // namespace machine
