// Machine time as the BIOS counts it, waits, and the bell, on top of a front end.
#include "machine/machine.h"

#include "machine/keyboard.h"
#include "machine/timer.h"

namespace machine {

namespace {

// 18.2 ticks a second: 91 ticks take exactly 5 seconds, and tick k falls at k * 5 * 1193180 / 91 clocks.
constexpr std::uint64_t kClocksPer91Ticks = 5 * kTimerClocksPerSecond;
constexpr std::uint64_t kTicksPerPeriod = 91;
// Integer division makes this 1193 clocks, just under a millisecond.
constexpr std::uint64_t kEmptyPollClocks = kTimerClocksPerSecond / 1000;

}  // namespace

// Whole five-second periods are counted apart from the remainder, so the product with 91 stays
// small however long the session runs.
std::uint64_t Machine::biosTicks() const {
    const std::uint64_t now = pc_.session.nowClocks;
    return now / kClocksPer91Ticks * kTicksPerPeriod +
           now % kClocksPer91Ticks * kTicksPerPeriod / kClocksPer91Ticks;
}

// Rounds up, to agree with biosTicks(): tick 1 gives 65560, where biosTicks() is 1, while at 65559
// it is still 0.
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

// Watches the count of keys typed, not the queue, so older keys do not matter. The count is tested
// before the deadline, so a key arriving right at the deadline still returns true.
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

void Machine::ringBell() {
    machine::ringBell(pc_.timer, pc_.session.nowClocks);
}

// The key is held even when the full queue dropped it, so its repeats can still get in later.
void Machine::pressKey(Key key) {
    if (!pushKey(pc_.keyboard, key)) ringBell();
    holdKey(pc_.keyboard, key, pc_.session.nowClocks);
}

void Machine::releaseKey(std::uint8_t scanCode) { letGoKey(pc_.keyboard, scanCode); }

void Machine::typeRepeatsDue() {
    // Each pass counts one repeat as made, even one the queue drops, so the loop catches up after
    // a long step and ends once the next repeat lies ahead.
    while (const std::optional<Key> key = takeRepeatDue(pc_.keyboard, pc_.session.nowClocks)) {
        if (pushKey(pc_.keyboard, *key)) {
            ++pc_.keyboard.repeatsTyped;
        } else {
            ringBell();
        }
    }
}

int Machine::waitForChild(int processId) {
    throwIfEnded();
    const int status = frontEnd_.waitForChild(pc_, processId);
    // The session may have ended while the child ran; then the exception replaces the child's
    // status.
    throwIfEnded();
    return status;
}

void Machine::throwIfEnded() const {
    if (pc_.session.ended) throw SessionEnded{pc_.session.exitStatus};
}

}  // namespace machine
