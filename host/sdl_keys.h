// The window's keys: SDL's physical key positions as PC scan codes.
#pragma once

#include <SDL.h>

#include <optional>

#include "machine/machine_state.h"

namespace host {

// The key as the PC's US layout would queue it; nothing for modifier keys, for keys the PC
// keyboard does not have, and while Ctrl, Alt or the Windows key is held.
std::optional<machine::Key> pcKeyFor(const SDL_Keysym& keysym);

}  // namespace host
