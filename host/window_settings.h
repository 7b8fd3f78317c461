// The window's size and fullscreen state, kept between runs in a small text file in the
// player's configuration folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host {

struct WindowSettings {
    int width = 960;  // the window's size when it is not fullscreen
    int height = 720;
    bool fullscreen = false;
    bool operator==(const WindowSettings&) const = default;
};

// $XDG_CONFIG_HOME/frostvelline/window.conf, or ~/.config/frostvelline/window.conf when
// XDG_CONFIG_HOME is unset, empty or relative; nothing when HOME is needed and not absolute.
std::optional<std::filesystem::path> windowSettingsPath(const char* configHome, const char* home);

// Lines "width N", "height N" and "fullscreen yes" or "no"; whatever is missing, malformed or
// out of range keeps its default, and other lines are ignored.
WindowSettings parseWindowSettings(std::string_view text);

// The defaults when there is no file or it cannot be read. A file that is no settings file at all
// (not a regular file, or far larger than any could be) also says why in problem, if given.
WindowSettings loadWindowSettings(const std::filesystem::path& path, std::string* problem = nullptr);

// Makes the folder if need be, and writes a new file that replaces the old one only once it is
// whole. False, with the reason in error, when it cannot.
bool saveWindowSettings(const std::filesystem::path& path, const WindowSettings& settings, std::string& error);

}  // namespace host
