// The viewer's fast display routines: whole pixel runs into display memory, row stretching,
// colour tables into the palette, and the unchained 360x480 256-colour mode.
#pragma once

#include <cstdint>
#include <span>

#include "machine/machine.h"

namespace viewer {

// How display memory holds the pixels that putScanLine writes.
enum class ScanWriterKind : std::uint8_t {
    linear = 0,     // one byte a pixel, rows of 320 bytes
    planar256 = 1,  // four planes, one byte a pixel: pixel x in plane x mod 4
    planar16 = 2,   // four bit planes: bit k of the colour in plane k
};

inline constexpr std::uint16_t kLinearRowBytes = 320;

// One for the program; the decoder chooses the kind and the row length for each picture.
class VideoWriter {
public:
    explicit VideoWriter(machine::Machine& machine) : machine_(machine) {}

    void selectScanWriter(ScanWriterKind kind) { kind_ = kind; }
    void setLineBytes(std::uint16_t lineBytes) { lineBytes_ = lineBytes; }

    // Pixels buffer[start] .. buffer[start + count - 1] to (x, y) .. (x + count - 1, y). The caller
    // keeps the run inside its row and inside the buffer.
    void putScanLine(std::uint16_t start, std::span<const std::uint8_t> buffer, std::uint16_t x, std::uint16_t y,
                     std::uint16_t count);

    // n entries of red, green, blue (8 bits each) into the colour registers, or into the EGA
    // palette registers as 6-bit EGA colours.
    void loadPalette(std::span<const std::uint8_t> table, int n, bool colourRegisters);
    // Colour numbers 0 to 15 shown through colour registers 0 to 15: a 16-colour mode's own
    // palette registers point some of them at registers that a colour table never sets.
    void showColourRegistersStraight();

    void set360x480Mode();

private:
    machine::Machine& machine_;
    ScanWriterKind kind_ = ScanWriterKind::linear;
    std::uint16_t lineBytes_ = 90;
};

// Resamples source[0 .. count - 1] into dest with an 8.8 step (256 = 1:1): dest[j] is the source
// pixel at j * step / 256. Stops when the source is used up or dest is full; returns the
// number of entries written.
std::size_t stretchLine(std::span<const std::uint8_t> source, std::span<std::uint8_t> dest, std::size_t count,
                        std::uint16_t step);

// The 6-bit EGA colour of an 8-bit colour: the top two bits of each component.
std::uint8_t egaColourOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

}  // namespace viewer
