// The timer's ports keep the half-written divisors a program leaves between its two byte
// writes, as the chip does.
#include "machine/timer.h"

#include <algorithm>

#include "machine/music_engine.h"

namespace machine {

namespace {

// The order matches the two access bits of a control byte, because accessOf casts the field
// straight to this type.
enum class Access { latch, lowOnly, highOnly, lowThenHigh };

Access accessOf(std::uint8_t control) { return static_cast<Access>((control >> 4) & 3); }

// The counter is 16 bits wide, so a count of 0 stands for the longest period. A stored divisor is
// therefore never 0, the value speakerDivisorAt uses for silence.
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
            // The divisor changes only once the high byte arrives; until then the old one stays in
            // force. Writing 33h then 05h gives 0533h = 1331.
            divisor = divisorOf(lowByte | static_cast<unsigned>(value) << 8);
        }
        lowByteNext = !lowByteNext;
        break;
    }
}

}  // namespace

void timerPortWrite(TimerState& timer, std::uint16_t port, std::uint8_t value) {
    switch (port) {
    case kTimerControlPort: {
        const int channel = value >> 6;
        // Returning before the stores keeps the channel's access mode and any half-written divisor
        // intact.
        if (accessOf(value) == Access::latch) return;  // a count latch changes nothing audible
        if (channel == 0) {
            timer.channel0Control = value;
            // A new control byte starts the pair afresh, so a low byte left over from before is
            // never joined to the next write.
            timer.channel0LowByteNext = true;
        } else if (channel == 2) {
            timer.channel2Control = value;
            timer.channel2LowByteNext = true;
        }
        break;
    }
    case kTimerChannel0Port:
        writeCounter(timer.channel0Control, timer.channel0LowByteNext, timer.channel0LowByte, timer.channel0Divisor, value);
        break;
    case kTimerChannel2Port:
        writeCounter(timer.channel2Control, timer.channel2LowByteNext, timer.channel2LowByte, timer.channel2Divisor, value);
        break;
    case kSpeakerGatePort: timer.port61 = value; break;
    default: break;
    }
}

std::uint8_t timerPortRead(const TimerState& timer, std::uint16_t port) {
    return port == kSpeakerGatePort ? timer.port61 : 0xFF;
}

// A second bell moves the end time instead of queueing behind the first.
void ringBell(TimerState& timer, std::uint64_t nowClocks) { timer.bellEndsAtClocks = nowClocks + kBellClocks; }

std::uint32_t speakerDivisorAt(const TimerState& timer, std::uint64_t atClocks) {
    // The bell takes precedence over channel 2 and is already over at bellEndsAtClocks itself.
    if (atClocks < timer.bellEndsAtClocks) return kBellDivisor;
    if ((timer.port61 & kSpeakerGateBits) == kSpeakerGateBits) return timer.channel2Divisor;
    return 0;
}

void passMachineTime(MachineState& pc, std::uint64_t toClocks, const TimerSpan& eachSpan) {
    while (pc.session.nowClocks < toClocks) {
        std::uint64_t stop = toClocks;
        bool tick = false;
        std::uint64_t countdown = 0;
        if (musicEngineRunning(pc.music)) {
            const std::uint64_t nextTick = nextMusicTickClocks(pc);
            // A tick that falls exactly on toClocks is taken in this call.
            if (nextTick <= toClocks) {
                // Ticks that only count a sound down pass as one span: the timer stands still
                // over them. A long note is then a few steps, not thousands.
                const std::uint64_t ticksReached = (toClocks - nextTick) / kMusicTimerDivisor + 1;
                // With nextTick at T, a period of D and toClocks at T + 2.5D, three ticks are
                // reached; a countdown of 5 is cut to 3 and the span stops at T + 2D.
                countdown = std::min<std::uint64_t>(countdownTicks(pc.music), ticksReached);
                // The first tick lies at nextTick itself, so n ticks end n - 1 periods later. The
                // test for 0 keeps the unsigned subtraction from wrapping.
                stop = nextTick + (countdown > 0 ? countdown - 1 : 0) * kMusicTimerDivisor;
                tick = true;
            }
        }
        // The span is reported before the clock moves and the engine runs, so the callback sees
        // the timer as it stood throughout. A bell may still end inside the span, as it does not
        // cut one.
        if (eachSpan) eachSpan(pc.timer, stop);
        pc.session.nowClocks = stop;
        if (countdown > 0) {
            musicEngineCountDown(pc.music, static_cast<std::uint32_t>(countdown));
        } else if (tick) {
            musicEngineTick(pc);
        }
    }
}

}  // namespace machine
