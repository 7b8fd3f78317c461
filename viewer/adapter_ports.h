// The adapter's port numbers and register indexes that the video writer programs.
#pragma once

#include <cstdint>

namespace viewer::adapter {

// The sequencer, graphics and CRT controllers are each reached through a pair of ports: a
// register's index goes to the first, then its value passes through the second, one address
// higher.
inline constexpr std::uint16_t kMiscOutputPort = 0x3C2;
inline constexpr std::uint16_t kSequencerIndexPort = 0x3C4;
inline constexpr std::uint16_t kSequencerDataPort = 0x3C5;
inline constexpr std::uint16_t kDacReadIndexPort = 0x3C7;
inline constexpr std::uint16_t kDacWriteIndexPort = 0x3C8;
// Passes red, green and blue in turn; after the third byte the DAC moves to the next colour by
// itself.
inline constexpr std::uint16_t kDacDataPort = 0x3C9;
inline constexpr std::uint16_t kGraphicsIndexPort = 0x3CE;
inline constexpr std::uint16_t kGraphicsDataPort = 0x3CF;
inline constexpr std::uint16_t kCrtcIndexPort = 0x3D4;
inline constexpr std::uint16_t kCrtcDataPort = 0x3D5;

// Sequencer
inline constexpr std::uint8_t kReset = 0;
inline constexpr std::uint8_t kMapMask = 2;
inline constexpr std::uint8_t kMemoryMode = 4;
inline constexpr std::uint8_t kChain4 = 0x08;

// Graphics controller
inline constexpr std::uint8_t kEnableSetReset = 1;
inline constexpr std::uint8_t kRotateAndFunction = 3;
inline constexpr std::uint8_t kGraphicsMode = 5;
inline constexpr std::uint8_t kBitMask = 8;

// CRT controller
inline constexpr std::uint8_t kVerticalRetraceEnd = 0x11;
// While this bit is set in the vertical retrace end register, CRT controller registers 0 to 7
// ignore writes.
inline constexpr std::uint8_t kProtectRegisters = 0x80;

}  // namespace viewer::adapter
