// The BIOS keyboard ring: head chases tail, and one slot stays empty so full differs from empty.
#include "machine/keyboard.h"

namespace machine {

namespace {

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

}  // namespace machine
