// The video writer's calls: runs dispatched to the writer of the chosen kind, palettes, the
// stretch, and the 360x480 mode made from mode 13h by its register writes.
#include "viewer/video_writer.h"

#include <algorithm>

#include "machine/bios.h"
#include "machine/vga.h"
#include "viewer/scan_lines.h"

namespace viewer {

namespace {

using namespace machine;

constexpr std::uint8_t kProtectRegisters = 0x80;  // in the CRT controller's vertical retrace end

struct RegisterValue {
    std::uint8_t index = 0;
    std::uint8_t value = 0;
};

// 360 pixels a row (90 bytes) at the 28 MHz clock that E7h selects, 480 lines, no line doubling.
constexpr RegisterValue kCrtc360x480[] = {
    {0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A},
    {0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF},
    {0x13, 0x2D}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3},
};

// What writing 0 to the read and write index ports and then the 3 x n components, each shifted
// right by 2, to the data port leaves in the colour registers, done at once.
void loadColourRegisters(machine::VgaState& vga, std::span<const std::uint8_t> table, int n) {
    vga.dacReadIndex = 0;
    vga.dacReadComponent = 0;
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) vga.dac[i][c] = static_cast<std::uint8_t>(table[3 * i + c] >> 2);
    }
    if (n > 0) std::copy_n(vga.dac[n - 1], 3, vga.dacWritePending);
    vga.dacWriteIndex = static_cast<std::uint8_t>(n);
    vga.dacWriteComponent = 0;
}

}  // namespace

void VideoWriter::putScanLine(std::uint16_t start, std::span<const std::uint8_t> buffer, std::uint16_t x,
                              std::uint16_t y, std::uint16_t count) {
    if (count == 0) return;
    const ScanRun run{kind_, lineBytes_, buffer.subspan(start, count).data(), x, y, count};
    machine::VgaState& vga = machine_.pc().vga;
    if (!putScanLineIntoPlanes(vga, run)) putScanLineThroughPorts(vga, run);
    machine_.noteDisplayWrite();
}

std::uint8_t egaColourOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    auto topBits = [](std::uint8_t component, std::uint8_t bit7, std::uint8_t bit6) {
        return static_cast<std::uint8_t>(((component & 0x80) ? bit7 : 0) | ((component & 0x40) ? bit6 : 0));
    };
    return static_cast<std::uint8_t>(topBits(red, 0x04, 0x20) | topBits(green, 0x02, 0x10) | topBits(blue, 0x01, 0x08));
}

void VideoWriter::loadPalette(std::span<const std::uint8_t> table, int n, bool colourRegisters) {
    machine::MachineState& pc = machine_.pc();
    if (colourRegisters) {
        loadColourRegisters(pc.vga, table, n);
    } else {
        for (int i = 0; i < n; ++i) {
            machine::biosSetPaletteRegister(pc, static_cast<std::uint8_t>(i),
                                            egaColourOf(table[3 * i], table[3 * i + 1], table[3 * i + 2]));
        }
    }
    machine_.noteDisplayWrite();
}

void VideoWriter::showColourRegistersStraight() {
    constexpr std::uint8_t kSixteenColours = 16;
    for (std::uint8_t i = 0; i < kSixteenColours; ++i) machine::biosSetPaletteRegister(machine_.pc(), i, i);
    machine_.noteDisplayWrite();
}

void VideoWriter::set360x480Mode() {
    machine::MachineState& pc = machine_.pc();
    // The 640 x 480 mode clears all four planes, which the 256-colour mode alone would not reach.
    machine::biosSetMode(pc, machine::kBios640x480x16);
    machine::biosSetMode(pc, machine::kBios320x200x256);
    machine::VgaState& vga = pc.vga;
    machine::portWriteIndexed(vga, kSequencerIndexPort, kSequencerMemoryMode, 0x06);  // chain-4 off
    // A synchronous reset while the clock changes.
    machine::portWriteIndexed(vga, kSequencerIndexPort, kSequencerReset, 0x01);
    machine::portWrite(vga, kMiscOutputWritePort, 0xE7);
    machine::portWriteIndexed(vga, kSequencerIndexPort, kSequencerReset, 0x03);

    machine::portWrite(vga, kCrtcIndexPort, kCrtcVerticalRetraceEnd);
    const std::uint8_t retraceEnd = machine::portRead(vga, kCrtcDataPort);
    machine::portWrite(vga, kCrtcDataPort, static_cast<std::uint8_t>(retraceEnd & ~kProtectRegisters));
    for (const RegisterValue& r : kCrtc360x480) machine::portWriteIndexed(vga, kCrtcIndexPort, r.index, r.value);
    machine_.noteDisplayWrite();
}

std::size_t stretchLine(std::span<const std::uint8_t> source, std::span<std::uint8_t> dest, std::size_t count,
                        std::uint16_t step) {
    const unsigned whole = step >> 8;
    const unsigned fractionStep = step & 0xFF;
    unsigned fraction = 0;
    std::size_t p = 0;
    std::size_t j = 0;
    count = std::min(count, source.size());
    while (p < count && j < dest.size()) {
        dest[j++] = source[p];
        fraction += fractionStep;
        p += whole + (fraction >> 8);
        fraction &= 0xFF;
    }
    return j;
}

}  // namespace viewer
