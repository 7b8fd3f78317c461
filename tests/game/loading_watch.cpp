/*
 * Notes what the screen shows at the moments the game opens one chosen file. The wrapped open()
 * passes the path to the live watch before the real call; noteOpen() compares its last component
 * with the chosen name and, on a match, turns the machine's state into a Look. The constructor
 * registers the watch in a file-wide pointer and start() supplies the machine, so matching opens
 * before start() leave no look.
 */
#include "tests/game/loading_watch.h"

#include <fcntl.h>

#include <cstdarg>
#include <stdexcept>
#include <string_view>

#include "tests/game/screen.h"

namespace gametest {

namespace {

constexpr int kLookedAt = 13;  // "...Loading..."

LoadingWatch* activeWatch = nullptr;  // the wrapped open() has no other way to find it

LoadingWatch::Look lookAt(const machine::MachineState& pc) {
    LoadingWatch::Look look;
    look.textMode = pc.bios.videoMode == machine::kBiosText80x25;
    look.restBlank = true;
    if (look.textMode) {
        for (int column = 0; column < kLookedAt; ++column)
            look.row25 += static_cast<char>(pc.bios.text[machine::kTextRows - 1][column].character);
        for (int row = 0; row < machine::kTextRows - 1; ++row)
            for (const machine::TextCell& cell : pc.bios.text[row])
                look.restBlank = look.restBlank && (cell.character == ' ' || cell.character == 0);
        return look;
    }
    const Screen screen = Screen::fromMachine(pc);
    look.row25 = screen.text(25, 1, kLookedAt);
    look.row25Colour = screen.textColour(25, 1);
    look.restBlank = screen.boxIs(0, 0, kScreenWidth - 1, 24 * 14 - 1, 0);
    return look;
}

}  // namespace

LoadingWatch::LoadingWatch(const std::filesystem::path& folder, const std::string& imageFile)
    : imageFile_(imageFile) {
    // Both checks come before the registration, because a constructor that throws gets no
    // destructor call to clear activeWatch again.
    if (!std::filesystem::is_regular_file(folder / imageFile)) throw std::runtime_error("no image file " + imageFile);
    if (activeWatch != nullptr) throw std::logic_error("one loading watch at a time");
    activeWatch = this;
}

LoadingWatch::~LoadingWatch() { activeWatch = nullptr; }

void LoadingWatch::start(const machine::MachineState& pc) { pc_ = &pc; }

void LoadingWatch::noteOpen(const char* path) {
    const std::string_view name = path;
    const std::size_t slash = name.rfind('/');
    // A path without a slash is compared whole; "a/b.001" is compared as "b.001".
    if (pc_ != nullptr && name.substr(slash == std::string_view::npos ? 0 : slash + 1) == imageFile_)
        looks_.push_back(lookAt(*pc_));
}

}  // namespace gametest

extern "C" int __real_open(const char* path, int flags, ...);

extern "C" int __wrap_open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if (gametest::activeWatch != nullptr) gametest::activeWatch->noteOpen(path);
    return __real_open(path, flags, mode);
}
