// The monitor's view of the adapter: geometry, colour path and memory layout are read from the
// registers alone, as the CRT controller and attribute controller would scan them.
#include "machine/scanout.h"

#include <array>

#include "machine/bios_font.h"
#include "machine/vga.h"

namespace machine {

namespace {

constexpr int kTextCellLines = 16;  // the font the text mode's character generator holds

struct Geometry {
    bool text = false;
    bool colour256 = false;
    int width = 0;
    int height = 0;
    int cellWidth = 8;    // text: 8 or 9 dots
    int cellHeight = 16;  // text: scan lines per character row
    std::uint32_t rowBytes = 0;
    std::uint32_t startAddress = 0;
};

Geometry geometryOf(const VgaState& vga) {
    Geometry g;
    const std::uint8_t modeControl = vga.attribute[kAttributeModeControl];
    g.text = !(modeControl & 0x01);
    g.colour256 = !g.text && ((vga.graphics[kGraphicsMode] & 0x40) || (modeControl & 0x40));
    const int characterClocks = vga.crtc[0x01] + 1;
    const int overflow = vga.crtc[0x07];
    const int scanLines = (vga.crtc[0x12] | ((overflow >> 1) & 1) << 8 | ((overflow >> 6) & 1) << 9) + 1;
    const int linesPerRow = (vga.crtc[0x09] & 0x1F) + 1;
    const int doubleScan = (vga.crtc[0x09] & 0x80) ? 2 : 1;

    if (g.text) {
        g.cellWidth = (vga.sequencer[kSequencerClocking] & 0x01) ? 8 : 9;
        g.cellHeight = linesPerRow;
        g.width = characterClocks * g.cellWidth;
        g.height = scanLines / doubleScan;
    } else {
        g.width = characterClocks * 8 / (g.colour256 ? 2 : 1);
        g.height = scanLines / linesPerRow / doubleScan;
    }
    g.rowBytes = vga.crtc[0x13] * 2u;
    g.startAddress = static_cast<std::uint32_t>(vga.crtc[0x0C] << 8 | vga.crtc[0x0D]);
    return g;
}

std::uint32_t rgbaOfDac(const VgaState& vga, int index) {
    const auto& c = vga.dac[index];
    return expandComponent(c[0]) | expandComponent(c[1]) << 8 | expandComponent(c[2]) << 16 | 0xFF000000u;
}

// The sixteen colours of a 16-colour or text frame, through plane enable, palette and colour select.
std::array<std::uint32_t, 16> resolveSixteen(const VgaState& vga) {
    std::array<std::uint32_t, 16> colours{};
    const std::uint8_t modeControl = vga.attribute[kAttributeModeControl];
    const std::uint8_t colourSelect = vga.attribute[kAttributeColourSelect];
    for (int c = 0; c < 16; ++c) {
        const std::uint8_t palette = vga.attribute[c & vga.attribute[kAttributePlaneEnable] & 0x0F];
        int index = (modeControl & 0x80) ? (palette & 0x0F) | (colourSelect & 0x03) << 4 : palette & 0x3F;
        index |= (colourSelect & 0x0C) << 4;
        colours[static_cast<std::size_t>(c)] = rgbaOfDac(vga, index);
    }
    return colours;
}

// Byte j of spread[b] is bit 7 - j of b: one plane byte laid out as eight pixels, leftmost first.
constexpr std::array<std::uint64_t, 256> makeSpread() {
    std::array<std::uint64_t, 256> spread{};
    for (int b = 0; b < 256; ++b) {
        for (int j = 0; j < 8; ++j) spread[static_cast<std::size_t>(b)] |= static_cast<std::uint64_t>((b >> (7 - j)) & 1) << (8 * j);
    }
    return spread;
}
constexpr std::array<std::uint64_t, 256> kSpread = makeSpread();

void scanPlanar(const VgaState& vga, const Geometry& g, std::uint32_t* out) {
    const auto colours = resolveSixteen(vga);
    const int bytesPerLine = g.width / 8;
    for (int y = 0; y < g.height; ++y) {
        const std::uint32_t lineStart = g.startAddress + static_cast<std::uint32_t>(y) * g.rowBytes;
        for (int bx = 0; bx < bytesPerLine; ++bx, out += 8) {
            const std::uint32_t a = (lineStart + static_cast<std::uint32_t>(bx)) & 0xFFFF;
            const std::uint64_t pixels = kSpread[vga.planes[0][a]] | kSpread[vga.planes[1][a]] << 1 |
                                         kSpread[vga.planes[2][a]] << 2 | kSpread[vga.planes[3][a]] << 3;
            for (int j = 0; j < 8; ++j) out[j] = colours[(pixels >> (8 * j)) & 0x0F];
        }
    }
}

// Chained and unchained frames read the same bytes: chain-4 stores linear byte a at plane a & 3,
// byte a >> 2, which is where the unchained layout keeps pixel a.
void scan256(const VgaState& vga, const Geometry& g, std::uint32_t* out) {
    std::array<std::uint32_t, 256> colours{};
    for (int i = 0; i < 256; ++i) colours[static_cast<std::size_t>(i)] = rgbaOfDac(vga, i);
    for (int y = 0; y < g.height; ++y) {
        const std::uint32_t lineStart = g.startAddress + static_cast<std::uint32_t>(y) * g.rowBytes;
        for (int x = 0; x < g.width; ++x) {
            const std::uint32_t a = (lineStart + static_cast<std::uint32_t>(x >> 2)) & 0xFFFF;
            *out++ = colours[vga.planes[x & 3][a]];
        }
    }
}

void scanText(const MachineState& pc, const Geometry& g, std::uint32_t* out) {
    const VgaState& vga = pc.vga;
    const auto colours = resolveSixteen(vga);
    const bool lineGraphics = vga.attribute[kAttributeModeControl] & 0x04;
    const int columns = g.width / g.cellWidth;
    for (int y = 0; y < g.height; ++y) {
        const int row = y / g.cellHeight;
        const int line = y % g.cellHeight;
        for (int column = 0; column < columns; ++column) {
            TextCell cell{' ', 0x00};
            if (row < kTextRows && column < kTextColumns) cell = pc.bios.text[row][column];
            const std::uint32_t foreground = colours[cell.attribute & 0x0F];
            const std::uint32_t background = colours[cell.attribute >> 4];
            const unsigned bits = line < kTextCellLines ? kFont8x16[cell.character][line] : 0;
            for (int x = 0; x < 8; ++x) *out++ = ((bits >> (7 - x)) & 1) ? foreground : background;
            if (g.cellWidth == 9) {
                // The box-drawing characters C0h-DFh continue into the ninth column.
                const bool extend = lineGraphics && cell.character >= 0xC0 && cell.character <= 0xDF && (bits & 1);
                *out++ = extend ? foreground : background;
            }
        }
    }
}

}  // namespace

void scanOut(const MachineState& pc, Frame& frame) {
    const Geometry g = geometryOf(pc.vga);
    const auto pixelCount = static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height);
    if (frame.width != g.width || frame.height != g.height || frame.pixels.size() != pixelCount) {
        frame.width = g.width;
        frame.height = g.height;
        frame.pixels.assign(pixelCount, 0);
    }
    std::uint32_t* out = frame.pixels.data();
    if (g.text) {
        scanText(pc, g, out);
    } else if (g.colour256) {
        scan256(pc.vga, g, out);
    } else {
        scanPlanar(pc.vga, g, out);
    }
}

}  // namespace machine
