// One line, for the title bar of any desktop: short words, the state after each key.
#include "host/window_title.h"

namespace host {

std::string windowTitle(const WindowSettings& settings, bool keysShown) {
    const std::string name = "Frostvelline 3.3";
    if (!keysShown) return name + " (F1: the window's keys)";
    return name + ": F7/F8 volume " + std::to_string(settings.volume) + " of " + std::to_string(kFullVolume) +
           ", F9 sound " + (settings.muted ? "off" : "on") + ", F10 filter " + (settings.filtered ? "on" : "off") +
           ", F11 " + (settings.smooth ? "smooth" : "crisp") + ", F12 screenshot, Alt+Enter fullscreen, F1 hides this";
}

}  // namespace host
