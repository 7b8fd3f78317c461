// Reading a key without waiting, pauses, the bell and the random numbers.
#include "console/console.h"
#include "console/key_text.h"
#include "machine/keyboard.h"

namespace console {

namespace {

constexpr std::int32_t kLongestTimedPause = 131071;
constexpr std::uint32_t kRandomMultiplier = 16598013;
constexpr std::uint32_t kRandomIncrement = 12820163;
constexpr std::uint32_t kRandomModulus = 1u << 24;

}  // namespace

std::string Console::readKey() {
    const auto key = machine::popKey(pc().keyboard);
    if (!key) {
        machine_.idleAfterEmptyPoll();
        return "";
    }
    return keyText(*key);
}

void Console::sleepSeconds(std::int32_t seconds) {
    if (seconds <= 0 || seconds > kLongestTimedPause) {
        machine_.waitForKeyUntil(machine::kForever);
        return;
    }
    // 18.2 ticks a second, counted on the BIOS clock from the tick now running.
    const auto limitTicks = static_cast<std::uint64_t>(18 * seconds + (seconds + 2) / 5);
    machine_.waitForKeyUntil(machine::Machine::clocksAtBiosTick(machine_.biosTicks() + limitTicks));
}

void Console::beep() { machine_.ringBell(); }

float Console::nextRandom() {
    randomSeed_ = (randomSeed_ * kRandomMultiplier + kRandomIncrement) % kRandomModulus;
    return static_cast<float>(randomSeed_) / static_cast<float>(kRandomModulus);
}

}  // namespace console
