// The BIOS's default colour tables, computed rather than written out: when the program is built,
// so that a mode set only copies them.
#include "machine/bios_palettes.h"

#include <array>

namespace machine {

namespace {

constexpr std::uint8_t kTwoThirds = 42;
constexpr std::uint8_t kOneThird = 21;

// The grey ramp rises faster at the bright end, as the eye wants it.
constexpr std::uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Three intensities, each with three saturations: the brightest component and the faintest.
struct HueBand {
    std::uint8_t top = 0;
    std::uint8_t bottom = 0;
};
constexpr HueBand kHueBands[9] = {
    {63, 0}, {63, 31}, {63, 45},
    {28, 0}, {28, 14}, {28, 20},
    {16, 0}, {16, 8},  {16, 11},
};
constexpr int kHuesPerBand = 24;

constexpr void cgaColour(int colour, std::uint8_t* entry) {
    const std::uint8_t bright = (colour & 8) ? kOneThird : 0;
    entry[0] = static_cast<std::uint8_t>(((colour & 4) ? kTwoThirds : 0) + bright);
    entry[1] = static_cast<std::uint8_t>(((colour & 2) ? kTwoThirds : 0) + bright);
    entry[2] = static_cast<std::uint8_t>(((colour & 1) ? kTwoThirds : 0) + bright);
    if (colour == 6) entry[1] = kOneThird;  // brown, not dark yellow
}

// Around the wheel from blue through magenta, red, yellow, green and cyan back towards blue, one
// component moving in four steps at a time.
constexpr void hueColour(const HueBand& band, int hue, std::uint8_t* entry) {
    std::uint8_t level[5] = {};
    for (int k = 0; k < 5; ++k) level[k] = static_cast<std::uint8_t>(band.bottom + ((band.top - band.bottom) * k + 1) / 4);
    const int segment = hue / 4;
    const int step = hue % 4;
    const std::uint8_t rising = level[step];
    const std::uint8_t falling = level[4 - step];
    const std::uint8_t high = level[4];
    const std::uint8_t low = level[0];
    const std::uint8_t wheel[6][3] = {
        {rising, low, high},   // blue to magenta
        {high, low, falling},  // magenta to red
        {high, rising, low},   // red to yellow
        {falling, high, low},  // yellow to green
        {low, high, rising},   // green to cyan
        {low, falling, high},  // cyan to blue
    };
    for (int c = 0; c < 3; ++c) entry[c] = wheel[segment][c];
}

using Colour = std::array<std::uint8_t, 3>;

constexpr Colour egaColour(int displayValue) {
    Colour entry{};
    for (int c = 0; c < 3; ++c) {
        const int strongBit = 2 - c;  // red is bit 2, green bit 1, blue bit 0
        entry[c] = static_cast<std::uint8_t>(((displayValue >> strongBit) & 1) * kTwoThirds +
                                             ((displayValue >> (strongBit + 3)) & 1) * kOneThird);
    }
    return entry;
}

constexpr Colour vgaDefaultColour(int index) {
    Colour entry{};
    if (index < 16) {
        cgaColour(index, entry.data());
    } else if (index < 32) {
        entry[0] = entry[1] = entry[2] = kGreys[index - 16];
    } else if (index < 32 + 9 * kHuesPerBand) {
        const int hueIndex = index - 32;
        hueColour(kHueBands[hueIndex / kHuesPerBand], hueIndex % kHuesPerBand, entry.data());
    }
    return entry;
}

template <int N>
constexpr std::array<Colour, N> tableOf(Colour (*colour)(int)) {
    std::array<Colour, N> table{};
    for (int i = 0; i < N; ++i) table[i] = colour(i);
    return table;
}

constexpr std::array<Colour, 64> kEgaColours = tableOf<64>(egaColour);
constexpr std::array<Colour, 256> kVgaDefaultColours = tableOf<256>(vgaDefaultColour);

void copyColour(const Colour& colour, DacEntry& entry) {
    for (int c = 0; c < 3; ++c) entry[c] = colour[c];
}

}  // namespace

void egaDacColour(int displayValue, DacEntry& entry) { copyColour(kEgaColours[displayValue], entry); }

void vgaDefaultDacColour(int index, DacEntry& entry) { copyColour(kVgaDefaultColours[index], entry); }

}  // namespace machine
