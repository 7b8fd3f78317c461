// The keyboard: the BIOS queue of fifteen keys, each a character code and a PC scan code, and
// the keyboard's own repeat of a key held down.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/machine_state.h"

namespace machine {

// Returns false when the queue is full: the key is dropped (the caller beeps).
bool pushKey(KeyboardState& keyboard, Key key);
std::optional<Key> popKey(KeyboardState& keyboard);
bool keyWaiting(const KeyboardState& keyboard);

// The typematic of a PC keyboard at its defaults: a held key is typed again half a second after
// it went down, then 10.9 times a second. Only the last key pressed repeats, and it stops when
// another key goes down, even if that one is let go again first.
inline constexpr std::uint64_t kTypematicDelayClocks = kTimerClocksPerSecond / 2;

// A key goes down at nowClocks: its first typing is the caller's (pushKey); from now on it repeats.
void holdKey(KeyboardState& keyboard, Key key, std::uint64_t nowClocks);
// The key at that position comes up; the repeat stops if it was that key's.
void letGoKey(KeyboardState& keyboard, std::uint8_t scanCode);
// The machine time of the next repeat; nothing while no key is held.
std::optional<std::uint64_t> nextRepeatClocks(const KeyboardState& keyboard);
// The held key's repeat that falls due by nowClocks, counted as made; the caller types it.
std::optional<Key> takeRepeatDue(KeyboardState& keyboard, std::uint64_t nowClocks);

}  // namespace machine
