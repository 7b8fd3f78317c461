// The BIOS video modes of the emulated adapter, and the display mode numbers the programs pass
// for them.
#pragma once

#include <cstdint>
#include <optional>

namespace machine {

inline constexpr std::uint8_t kBiosText80x25 = 0x03;
inline constexpr std::uint8_t kBios320x200x16 = 0x0D;
inline constexpr std::uint8_t kBios640x350x16 = 0x10;
inline constexpr std::uint8_t kBios640x480x16 = 0x12;
inline constexpr std::uint8_t kBios320x200x256 = 0x13;

struct DisplayModeNumber {
    int number;  // as the programs name the mode
    std::uint8_t biosMode;
};

inline constexpr DisplayModeNumber kDisplayModeNumbers[] = {
    {0, kBiosText80x25}, {7, kBios320x200x16}, {9, kBios640x350x16}, {12, kBios640x480x16}, {13, kBios320x200x256},
};

// Nothing for a number the programs do not use.
constexpr std::optional<std::uint8_t> biosModeOfDisplayMode(int number) {
    for (const DisplayModeNumber& mode : kDisplayModeNumbers)
        if (mode.number == number) return mode.biosMode;
    return std::nullopt;
}

// Nothing for a BIOS mode the programs do not use.
constexpr std::optional<int> displayModeOfBiosMode(std::uint8_t biosMode) {
    for (const DisplayModeNumber& mode : kDisplayModeNumbers)
        if (mode.biosMode == biosMode) return mode.number;
    return std::nullopt;
}

}  // namespace machine
