// Machine time, waits, the speaker's timer ports and the bell, on top of a front end.
#include "machine/machine.h"

namespace machine {

namespace {

// 18.2 ticks a second: 91 ticks take exactly 5 seconds, and tick k falls at k * 5 * 1193180 / 91 clocks.
constexpr std::uint64_t kClocksPer91Ticks = 5 * kTimerClocksPerSecond;
constexpr std::uint64_t kTicksPerPeriod = 91;
constexpr std::uint64_t kEmptyPollClocks = kTimerClocksPerSecond / 1000;
constexpr std::uint64_t kBellClocks = kTimerClocksPerSecond * 15 / 100;

constexpr std::uint16_t kChannel0Port = 0x40;
constexpr std::uint16_t kChannel2Port = 0x42;
constexpr std::uint16_t kTimerControlPort = 0x43;
constexpr std::uint16_t kSpeakerGatePort = 0x61;

enum class Access { latch, lowOnly, highOnly, lowThenHigh };

Access accessOf(std::uint8_t control) { return static_cast<Access>((control >> 4) & 3); }

std::uint32_t divisorOf(unsigned count) { return count == 0 ? 65536 : count; }

void writeCounter(std::uint8_t control, bool& lowByteNext, std::uint8_t& lowByte, std::uint32_t& divisor,
                  std::uint8_t value) {
    switch (accessOf(control)) {
    case Access::lowOnly: divisor = divisorOf(value); break;
    case Access::highOnly: divisor = divisorOf(static_cast<unsigned>(value) << 8); break;
    case Access::lowThenHigh:
    case Access::latch:  // a counter programmed before any control byte takes low then high
        if (lowByteNext) {
            lowByte = value;
        } else {
            divisor = divisorOf(lowByte | static_cast<unsigned>(value) << 8);
        }
        lowByteNext = !lowByteNext;
        break;
    }
}

}  // namespace

std::uint64_t Machine::biosTicks() const {
    const std::uint64_t now = pc_.session.nowClocks;
    return now / kClocksPer91Ticks * kTicksPerPeriod +
           now % kClocksPer91Ticks * kTicksPerPeriod / kClocksPer91Ticks;
}

std::uint64_t Machine::clocksAtBiosTick(std::uint64_t tick) {
    return (tick * kClocksPer91Ticks + kTicksPerPeriod - 1) / kTicksPerPeriod;
}

void Machine::waitUntil(std::uint64_t deadlineClocks) {
    throwIfEnded();
    while (pc_.session.nowClocks < deadlineClocks) {
        frontEnd_.letTimePass(pc_, deadlineClocks, WakeOn::deadline);
        throwIfEnded();
    }
}

bool Machine::waitForKeyUntil(std::uint64_t deadlineClocks) {
    throwIfEnded();
    const std::uint64_t keysBefore = pc_.keyboard.keysTyped;
    while (pc_.keyboard.keysTyped == keysBefore) {
        if (pc_.session.nowClocks >= deadlineClocks) return false;
        frontEnd_.letTimePass(pc_, deadlineClocks, WakeOn::deadlineOrKey);
        throwIfEnded();
    }
    return true;
}

void Machine::idleAfterEmptyPoll() {
    throwIfEnded();
    frontEnd_.letTimePass(pc_, pc_.session.nowClocks + kEmptyPollClocks, WakeOn::emptyPoll);
    throwIfEnded();
}

void Machine::speakerPortWrite(std::uint16_t port, std::uint8_t value) {
    TimerState& timer = pc_.timer;
    switch (port) {
    case kTimerControlPort: {
        const int channel = value >> 6;
        if (accessOf(value) == Access::latch) return;  // a count latch changes nothing audible
        if (channel == 0) {
            timer.channel0Control = value;
            timer.channel0LowByteNext = true;
        } else if (channel == 2) {
            timer.channel2Control = value;
            timer.channel2LowByteNext = true;
        } else {
            return;
        }
        break;
    }
    case kChannel0Port:
        writeCounter(timer.channel0Control, timer.channel0LowByteNext, timer.channel0LowByte, timer.channel0Divisor, value);
        break;
    case kChannel2Port:
        writeCounter(timer.channel2Control, timer.channel2LowByteNext, timer.channel2LowByte, timer.channel2Divisor, value);
        break;
    case kSpeakerGatePort: timer.port61 = value; break;
    default: return;
    }
    frontEnd_.speakerChanged(pc_);
}

std::uint8_t Machine::speakerPortRead(std::uint16_t port) const {
    return port == kSpeakerGatePort ? pc_.timer.port61 : 0xFF;
}

void Machine::ringBell() {
    pc_.timer.bellEndsAtClocks = pc_.session.nowClocks + kBellClocks;
    frontEnd_.speakerChanged(pc_);
}

int Machine::waitForChild(int processId) {
    throwIfEnded();
    const int status = frontEnd_.waitForChild(pc_, processId);
    throwIfEnded();
    return status;
}

void Machine::throwIfEnded() const {
    if (pc_.session.ended) throw SessionEnded{pc_.session.exitStatus};
}

}  // namespace machine
