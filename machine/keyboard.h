// The BIOS keyboard queue: fifteen keys, each a character code and a PC scan code.
#pragma once

#include <optional>

#include "machine/machine_state.h"

namespace machine {

// Returns false when the queue is full: the key is dropped (the caller beeps).
bool pushKey(KeyboardState& keyboard, Key key);
std::optional<Key> popKey(KeyboardState& keyboard);
bool keyWaiting(const KeyboardState& keyboard);

}  // namespace machine
