// The adapter's ports and display memory, as a program sees them at 3C0h-3DAh and at A000h.
#pragma once

#include <cstdint>

#include "machine/machine_state.h"

namespace machine {

inline constexpr std::uint16_t kAttributePort = 0x3C0;  // index and data in turn; 3C1h reads data
inline constexpr std::uint16_t kAttributeReadPort = 0x3C1;
inline constexpr std::uint16_t kMiscOutputWritePort = 0x3C2;
inline constexpr std::uint16_t kSequencerIndexPort = 0x3C4;
inline constexpr std::uint16_t kSequencerDataPort = 0x3C5;
inline constexpr std::uint16_t kPixelMaskPort = 0x3C6;
inline constexpr std::uint16_t kDacReadIndexPort = 0x3C7;
inline constexpr std::uint16_t kDacWriteIndexPort = 0x3C8;
inline constexpr std::uint16_t kDacDataPort = 0x3C9;
inline constexpr std::uint16_t kMiscOutputReadPort = 0x3CC;
inline constexpr std::uint16_t kGraphicsIndexPort = 0x3CE;
inline constexpr std::uint16_t kGraphicsDataPort = 0x3CF;
inline constexpr std::uint16_t kCrtcIndexPort = 0x3D4;
inline constexpr std::uint16_t kCrtcDataPort = 0x3D5;
inline constexpr std::uint16_t kInputStatusPort = 0x3DA;  // reading it sets 3C0h to index

// Register numbers within their controller.
inline constexpr std::uint8_t kSequencerReset = 0x00;
inline constexpr std::uint8_t kSequencerClocking = 0x01;
inline constexpr std::uint8_t kSequencerMapMask = 0x02;
inline constexpr std::uint8_t kSequencerMemoryMode = 0x04;
inline constexpr std::uint8_t kGraphicsSetReset = 0x00;
inline constexpr std::uint8_t kGraphicsEnableSetReset = 0x01;
inline constexpr std::uint8_t kGraphicsColourCompare = 0x02;
inline constexpr std::uint8_t kGraphicsRotate = 0x03;
inline constexpr std::uint8_t kGraphicsReadMap = 0x04;
inline constexpr std::uint8_t kGraphicsMode = 0x05;
inline constexpr std::uint8_t kGraphicsColourDontCare = 0x07;
inline constexpr std::uint8_t kGraphicsBitMask = 0x08;
inline constexpr std::uint8_t kCrtcVerticalRetraceEnd = 0x11;  // bit 7 protects registers 0-7
inline constexpr std::uint8_t kAttributeModeControl = 0x10;
inline constexpr std::uint8_t kAttributePlaneEnable = 0x12;
inline constexpr std::uint8_t kAttributeColourSelect = 0x14;

// An index port and the data port after it: the sequencer, graphics and CRT controllers.
void portWriteIndexed(VgaState& vga, std::uint16_t indexPort, std::uint8_t index, std::uint8_t value);

void portWrite(VgaState& vga, std::uint16_t port, std::uint8_t value);
std::uint8_t portRead(VgaState& vga, std::uint16_t port);

// Offsets are within the 64 KiB window at segment A000h. Writes go through the map mask, chain-4,
// write mode 0 with the bit mask and the latches; a read loads all four latches.
void videoWrite(VgaState& vga, std::uint32_t offset, std::uint8_t value);
std::uint8_t videoRead(VgaState& vga, std::uint32_t offset);

}  // namespace machine
