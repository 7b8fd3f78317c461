// The interval timer's channels 0 and 2, the speaker gate of port 61h and the BIOS bell, and
// the passing of machine time, which fires the music engine at its timer ticks.
#pragma once

#include <cstdint>
#include <functional>

#include "machine/machine_state.h"

namespace machine {

inline constexpr std::uint16_t kTimerChannel0Port = 0x40;
inline constexpr std::uint16_t kTimerChannel2Port = 0x42;
inline constexpr std::uint16_t kTimerControlPort = 0x43;
inline constexpr std::uint16_t kSpeakerGatePort = 0x61;
// Bit 0 gates channel 2, bit 1 lets it reach the speaker.
inline constexpr std::uint8_t kSpeakerGateBits = 0x03;

// The BIOS bell: 896 Hz for about a sixth of a second.
inline constexpr std::uint32_t kBellDivisor = 1331;
inline constexpr std::uint64_t kBellClocks = kTimerClocksPerSecond * 15 / 100;

// Ports 40h, 42h, 43h and 61h as a program sees them; other ports are ignored and read FFh.
void timerPortWrite(TimerState& timer, std::uint16_t port, std::uint8_t value);
std::uint8_t timerPortRead(const TimerState& timer, std::uint16_t port);

// A short bell from now on; the program goes on at once.
void ringBell(TimerState& timer, std::uint64_t nowClocks);

// The divisor whose square wave drives the speaker at machine time t (the bell's while it
// rings, else channel 2's while the gate is open), 0 while it is still.
std::uint32_t speakerDivisorAt(const TimerState& timer, std::uint64_t atClocks);

// Sees each span of machine time over which the timer stood still, from where the last one
// ended to untilClocks.
using TimerSpan = std::function<void(const TimerState& timer, std::uint64_t untilClocks)>;

// Lets machine time run to toClocks: the music engine takes its timer ticks at their exact
// clocks, and eachSpan sees the timer between them.
void passMachineTime(MachineState& pc, std::uint64_t toClocks, const TimerSpan& eachSpan = {});

}  // namespace machine
