// The BIOS keyboard ring: head chases tail, and one slot stays empty so full differs from empty.
// The repeats fall on exact clocks counted from the press, so that they never drift.
#include "machine/keyboard.h"

namespace machine {

namespace {

// 10.9 a second: repeat n + 1 comes n * 10 / 109 s after the first.
constexpr std::uint64_t kRepeatClocksTimes109 = kTimerClocksPerSecond * 10;
constexpr std::uint64_t kRepeatDivisor = 109;

std::uint8_t nextSlot(std::uint8_t slot) { return static_cast<std::uint8_t>((slot + 1) % kKeyQueueSlots); }

}  // namespace

bool pushKey(KeyboardState& keyboard, Key key) {
    const std::uint8_t next = nextSlot(keyboard.tail % kKeyQueueSlots);
    if (next == keyboard.head % kKeyQueueSlots) return false;
    keyboard.ring[keyboard.tail % kKeyQueueSlots] = key;
    keyboard.tail = next;
    ++keyboard.keysTyped;
    return true;
}

std::optional<Key> popKey(KeyboardState& keyboard) {
    if (!keyWaiting(keyboard)) return std::nullopt;
    const std::uint8_t slot = keyboard.head % kKeyQueueSlots;
    keyboard.head = nextSlot(slot);
    return keyboard.ring[slot];
}

bool keyWaiting(const KeyboardState& keyboard) {
    return keyboard.head % kKeyQueueSlots != keyboard.tail % kKeyQueueSlots;
}

void holdKey(KeyboardState& keyboard, Key key, std::uint64_t nowClocks) {
    keyboard.keyHeld = true;
    keyboard.heldKey = key;
    keyboard.heldSinceClocks = nowClocks;
    keyboard.heldRepeats = 0;
}

void letGoKey(KeyboardState& keyboard, std::uint8_t scanCode) {
    if (keyboard.keyHeld && keyboard.heldKey.scanCode == scanCode) keyboard.keyHeld = false;
}

std::optional<std::uint64_t> nextRepeatClocks(const KeyboardState& keyboard) {
    if (!keyboard.keyHeld) return std::nullopt;
    const std::uint64_t sinceFirst =
        (keyboard.heldRepeats * kRepeatClocksTimes109 + kRepeatDivisor - 1) / kRepeatDivisor;
    return keyboard.heldSinceClocks + kTypematicDelayClocks + sinceFirst;
}

std::optional<Key> takeRepeatDue(KeyboardState& keyboard, std::uint64_t nowClocks) {
    const std::optional<std::uint64_t> due = nextRepeatClocks(keyboard);
    if (!due || *due > nowClocks) return std::nullopt;
    ++keyboard.heldRepeats;
    return keyboard.heldKey;
}

}  // namespace machine
