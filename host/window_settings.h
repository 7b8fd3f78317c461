// The window as the player left it, kept between runs in a small text file in the player's
// configuration folder: its size and fullscreen state, the sound's and the picture's comforts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// The volume in steps of half the loudness before (6 dB), from the softest to the sound as the
// speaker made it.
inline constexpr int kSoftestVolume = 1;
inline constexpr int kFullVolume = 5;

struct WindowSettings {
    int width = 960;  // the window's size when it is not fullscreen
    int height = 720;
    bool fullscreen = false;
    bool muted = false;     // F9
    bool filtered = false;  // F10: the gentle filter
    bool smooth = false;    // F11: smooth scaling rather than crisp
    int volume = kFullVolume;  // F7 softer, F8 louder
    bool operator==(const WindowSettings&) const = default;
};

// $XDG_CONFIG_HOME/frostvelline/window.conf, or ~/.config/frostvelline/window.conf when
// XDG_CONFIG_HOME is unset, empty or relative; nothing when HOME is needed and not absolute.
std::optional<std::filesystem::path> windowSettingsPath(const char* configHome, const char* home);

// Lines "width N", "height N", "fullscreen yes" or "no", "muted yes" or "no", "filter yes" or
// "no", "scaling crisp" or "smooth", "volume N" (kSoftestVolume to kFullVolume); whatever is
// missing, malformed or out of range keeps its default, and other lines are ignored.
WindowSettings parseWindowSettings(std::string_view text);

// The defaults when there is no file or it cannot be read. A file that is no settings file at all
// (not a regular file, or far larger than any could be) also says why in problem, if given.
WindowSettings loadWindowSettings(const std::filesystem::path& path, std::string* problem = nullptr);

// Makes the folder if need be, and writes a new file that replaces the old one only once it is
// whole. False, with the reason in error, when it cannot.
bool saveWindowSettings(const std::filesystem::path& path, const WindowSettings& settings, std::string& error);

}  // namespace host
