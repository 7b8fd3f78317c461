// One setting a line, so that a player can read and mend the file by hand.
#include "host/window_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>

#include "host/small_file.h"

namespace host {

namespace {

// Turns a WindowSettings into lines of a name and a value, and back again. Loading reads the file
// in one piece and hands the text to parseWindowSettings, which starts from the defaults and
// overwrites a field only when its line holds a good value. Saving writes the text of
// windowSettingsText to a file of its own and then renames that over the old one. The names and
// words written there and those compared in the parser must stay the same, or a setting is
// silently lost.
constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 16384;
constexpr std::size_t kLargestSettingsFile = 64 * 1024;

// Takes the whole of value or nothing: from_chars skips no blanks and stops at the first character
// that is no digit, so "800x" fails on end, while an empty or overflowing number fails on failure.
// Both bounds are allowed values.
std::optional<int> numberWithin(std::string_view value, int smallest, int largest) {
    int number = 0;
    const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (failure != std::errc{} || end != value.data() + value.size()) return std::nullopt;
    if (number < smallest || number > largest) return std::nullopt;
    return number;
}

// One of two words: the first means false, the second true.
std::optional<bool> eitherWord(std::string_view value, std::string_view no, std::string_view yes) {
    if (value == no) return false;
    if (value == yes) return true;
    return std::nullopt;
}

const char* yesOrNo(bool value) { return value ? "yes" : "no"; }

// Dropping "\r" lets a file with Windows line ends parse. From "  no \r" first is 2 and the last
// kept character is at 3, so two characters remain.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string windowSettingsText(const WindowSettings& settings) {
    // The lines starting with "#" need no case in the parser: their name is "#", which matches no
    // setting.
    return "# The Frostvelline window, as it was when it last closed.\nwidth " + std::to_string(settings.width) +
           "\nheight " + std::to_string(settings.height) + "\nfullscreen " + yesOrNo(settings.fullscreen) +
           "\nmuted " + yesOrNo(settings.muted) + "\nfilter " + yesOrNo(settings.filtered) + "\nscaling " +
           (settings.smooth ? "smooth" : "crisp") + "\n# volume " + std::to_string(kSoftestVolume) + " (softest) to " +
           std::to_string(kFullVolume) + " (as the speaker plays)\nvolume " + std::to_string(settings.volume) + "\n";
}

}  // namespace

std::optional<std::filesystem::path> windowSettingsPath(const char* configHome, const char* home) {
    // A path must not be built from a null pointer; the empty path in its place is not absolute,
    // so the next choice is tried.
    const std::filesystem::path folder = configHome != nullptr ? configHome : "";
    if (folder.is_absolute()) return folder / "frostvelline" / "window.conf";
    const std::filesystem::path homeFolder = home != nullptr ? home : "";
    if (homeFolder.is_absolute()) return homeFolder / ".config" / "frostvelline" / "window.conf";
    return std::nullopt;
}

WindowSettings parseWindowSettings(std::string_view text) {
    WindowSettings settings;
    while (!text.empty()) {
        const std::size_t lineEnd = std::min(text.find('\n'), text.size());
        const std::string_view line = trimmed(text.substr(0, lineEnd));
        // A last line without a newline has lineEnd equal to the size; one more would overrun the
        // view, hence the smaller of the two.
        text.remove_prefix(std::min(lineEnd + 1, text.size()));
        const std::size_t blank = line.find_first_of(" \t");
        if (blank == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, blank);
        const std::string_view value = trimmed(line.substr(blank));
        if (name == "width") {
            // A bad value is dropped, not clamped: "width 800" and then "width 5" leaves 800. Of
            // two good lines the later wins.
            settings.width = numberWithin(value, kSmallestSide, kLargestSide).value_or(settings.width);
        } else if (name == "height") {
            settings.height = numberWithin(value, kSmallestSide, kLargestSide).value_or(settings.height);
        } else if (name == "fullscreen") {
            settings.fullscreen = eitherWord(value, "no", "yes").value_or(settings.fullscreen);
        } else if (name == "muted") {
            settings.muted = eitherWord(value, "no", "yes").value_or(settings.muted);
        } else if (name == "filter") {
            settings.filtered = eitherWord(value, "no", "yes").value_or(settings.filtered);
        } else if (name == "scaling") {
            settings.smooth = eitherWord(value, "crisp", "smooth").value_or(settings.smooth);
        } else if (name == "volume") {
            settings.volume = numberWithin(value, kSoftestVolume, kFullVolume).value_or(settings.volume);
        }
    }
    return settings;
}

WindowSettings loadWindowSettings(const std::filesystem::path& path, std::string* problem) {
    std::string text;
    std::string error;
    if (readSmallFile(path, kLargestSettingsFile, text, error) == SmallFileRead::read) return parseWindowSettings(text);
    // A file that could never be one is worth a word; a missing or unreadable one is not.
    struct stat info {};
    if (problem != nullptr && stat(path.c_str(), &info) == 0 &&
        (!S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > kLargestSettingsFile))
        *problem = error;
    return {};
}

bool saveWindowSettings(const std::filesystem::path& path, const WindowSettings& settings, std::string& error) {
    std::error_code failure;
    std::filesystem::create_directories(path.parent_path(), failure);
    if (failure) {
        error = failure.message();
        return false;
    }
    // Two sessions closing at once each write their own new file; the later one stays.
    std::filesystem::path fresh = path;
    // In the same folder, so that the rename stays within one file system.
    fresh += ".new-" + std::to_string(getpid());
    {
        errno = 0;
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out << windowSettingsText(settings);
        // Closed by hand because buffered text may fail to reach the disk only now; the test below
        // then covers opening, writing and closing.
        out.close();
        if (!out) {
            error = errno != 0 ? std::strerror(errno) : "it cannot be written";
            std::filesystem::remove(fresh, failure);
            return false;
        }
    }
    std::filesystem::rename(fresh, path, failure);
    if (failure) {
        // The message is taken first, as remove reuses failure.
        error = failure.message();
        std::filesystem::remove(fresh, failure);
        return false;
    }
    return true;
}

}  // namespace host
