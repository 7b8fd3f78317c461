// The window's title: the game's name and where to find the window's keys, or, while F1 shows
// them, the keys with the state of each comfort, so a player needs no manual to find them.
#pragma once

#include <string>

#include "host/window_settings.h"

namespace host {

std::string windowTitle(const WindowSettings& settings, bool keysShown);

}  // namespace host
