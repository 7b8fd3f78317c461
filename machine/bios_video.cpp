// The BIOS video service: the register sets of the modes the programs use, and the palette call.
#include "machine/bios.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "machine/bios_palettes.h"
#include "machine/vga.h"

namespace machine {

namespace {

// A mode set finds its row in a fixed table, copies the row's registers straight into the VGA
// state, fills the DAC with the colour table that row names, clears both graphics and text memory,
// homes the cursor and records the mode. The attribute palette and the DAC table are chosen
// together, since each palette entry points into the DAC. Changing one palette register takes the
// other route, through the emulated ports, and so depends on the order of the writes.
enum class DacTable { ega64, vga256 };

// Rows of kModes fill these fields by position, so reordering them shifts every value. The array
// lengths match the register files in VgaState; loadRegisters copies by source length, so a longer
// array here would write past its target.
struct ModeRegisters {
    std::uint8_t biosMode = 0;
    std::uint8_t miscOutput = 0;
    std::uint8_t sequencer[5] = {};
    std::uint8_t crtc[25] = {};
    std::uint8_t graphics[9] = {};
    std::uint8_t attributeControl[5] = {};  // mode control, overscan, plane enable, panning, colour select
    DacTable dacTable = DacTable::ega64;
};

// Colour k shows display colour k for 0-5 and 7, brown (20) for 6, and the bright set 56-63 for 8-15.
constexpr std::uint8_t kEgaDefaultPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
constexpr std::uint8_t kIdentityPalette[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

constexpr ModeRegisters kModes[] = {
    {kBiosText80x25, 0x67, {0x03, 0x00, 0x03, 0x00, 0x02},
     {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
     {0x0C, 0x00, 0x0F, 0x08, 0x00}, DacTable::ega64},
    {kBios320x200x16, 0x63, {0x03, 0x09, 0x0F, 0x00, 0x06},
     {0x2D, 0x27, 0x28, 0x90, 0x2B, 0x80, 0xBF, 0x1F, 0x00, 0xC0, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x14, 0x00, 0x96, 0xB9, 0xE3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
     {0x01, 0x00, 0x0F, 0x00, 0x00}, DacTable::ega64},
    {kBios640x350x16, 0xA3, {0x03, 0x01, 0x0F, 0x00, 0x06},
     {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x40, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x83, 0x85, 0x5D, 0x28, 0x0F, 0x63, 0xBA, 0xE3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
     {0x01, 0x00, 0x0F, 0x00, 0x00}, DacTable::ega64},
    {kBios640x480x16, 0xE3, {0x03, 0x01, 0x0F, 0x00, 0x06},
     {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0xEA, 0x8C, 0xDF, 0x28, 0x00, 0xE7, 0x04, 0xE3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
     {0x01, 0x00, 0x0F, 0x00, 0x00}, DacTable::ega64},
    {kBios320x200x256, 0x63, {0x03, 0x01, 0x0F, 0x00, 0x0E},
     {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF},
     {0x41, 0x00, 0x0F, 0x00, 0x00}, DacTable::vga256},
};

// Bit 5 of the attribute index port. While it is clear the palette is open to the CPU and the
// screen is blank; setting it gives the palette back to the display.
constexpr std::uint8_t kPaletteToDisplay = 0x20;

void loadRegisters(VgaState& vga, const ModeRegisters& mode) {
    vga.miscOutput = mode.miscOutput;
    std::copy(std::begin(mode.sequencer), std::end(mode.sequencer), vga.sequencer);
    std::copy(std::begin(mode.crtc), std::end(mode.crtc), vga.crtc);
    std::copy(std::begin(mode.graphics), std::end(mode.graphics), vga.graphics);
    // The palette must suit the DAC table. With ega64, colour 6 goes through palette value 20
    // (bits 4 and 2) to DAC entry 20, which holds 42, 21, 0: brown. With vga256 the first 16
    // entries are already the CGA colours, so the palette passes its input through.
    const std::uint8_t* palette = mode.dacTable == DacTable::vga256 ? kIdentityPalette : kEgaDefaultPalette;
    std::copy(palette, palette + 16, vga.attribute);
    // The five control registers follow the 16 palette entries, at 10h to 14h.
    std::copy(std::begin(mode.attributeControl), std::end(mode.attributeControl), vga.attribute + 16);
    vga.attributeIndex = kPaletteToDisplay;
    vga.attributeFlipFlopData = false;
    std::fill(std::begin(vga.latches), std::end(vga.latches), 0);
}

void loadDac(VgaState& vga, DacTable table) {
    for (int i = 0; i < 256; ++i) {
        if (table == DacTable::vga256) {
            vgaDefaultDacColour(i, vga.dac[i]);
        } else if (i < 64) {
            egaDacColour(i, vga.dac[i]);
        } else {
            // The EGA table ends at 63; blacking out the rest keeps colours of an earlier
            // 256-colour mode from lingering.
            std::fill(std::begin(vga.dac[i]), std::end(vga.dac[i]), 0);
        }
    }
    vga.dacReadIndex = vga.dacWriteIndex = 0;
    vga.dacReadComponent = vga.dacWriteComponent = 0;
}

}  // namespace

// An unknown mode returns false before anything is touched, so the old screen stays.
bool biosSetMode(MachineState& pc, std::uint8_t biosMode) {
    const auto mode = std::find_if(std::begin(kModes), std::end(kModes),
                                   [biosMode](const ModeRegisters& m) { return m.biosMode == biosMode; });
    if (mode == std::end(kModes)) return false;

    loadRegisters(pc.vga, *mode);
    loadDac(pc.vga, mode->dacTable);
    std::memset(pc.vga.planes, 0, sizeof pc.vga.planes);
    // A blank cell is a space with attribute 07h, not zero bytes, so memset would not do here.
    for (auto& row : pc.bios.text) std::fill(std::begin(row), std::end(row), TextCell{});
    pc.bios.cursorRow = 0;
    pc.bios.cursorColumn = 0;
    pc.bios.videoMode = biosMode;
    return true;
}

void biosSetPaletteRegister(MachineState& pc, std::uint8_t index, std::uint8_t value) {
    portRead(pc.vga, kInputStatusPort);  // the flip-flop to index
    // The mask also drops bit 5, which opens the palette for writing: index 25h becomes 05h.
    portWrite(pc.vga, kAttributePort, index & 0x1F);
    portWrite(pc.vga, kAttributePort, value);
    // The index and data pair has brought the flip-flop round to index again, so this write is
    // taken as an index and turns the display back on.
    portWrite(pc.vga, kAttributePort, kPaletteToDisplay);
}

}  // namespace machine
