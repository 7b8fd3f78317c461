// The window's keys: SDL's physical key positions as PC scan codes.
#pragma once

#include <SDL.h>

#include <optional>

#include "host/window_module.h"

namespace host {

// The key as the PC's US layout would queue it; nothing for modifier keys, for keys the PC
// keyboard does not have, for the window's own keys (F9 to F12), and while Ctrl, Alt or the
// Windows key is held.
std::optional<FrostKeyPress> pcKeyFor(const SDL_Keysym& keysym);

// The key coming up, whatever is held with it.
std::optional<FrostKeyPress> pcKeyReleased(const SDL_Keysym& keysym);

}  // namespace host
