// Xvfb keeps its screen in a file (XWD format), which the tests read as it changes.
#include "tests/host/xvfb_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/support/run_program.h"

namespace hosttest {

namespace {

namespace fs = std::filesystem;

// Long enough for a loaded machine; the tests never measure time with it.
constexpr auto kPatience = std::chrono::seconds(60);
// The session's window, once it is mapped (xdotool waits for it).
const std::string kFindTheWindow = "search --sync --onlyvisible --name Frostvelline";

// The shell that std::system starts answers command -v itself, so the program is looked up but not
// run. A status of 0 means it was found.
bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Standard output goes to output, standard error to output with ".err" added.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const fs::path& folder, const fs::path& output) {
    const std::string errors = output.string() + ".err";
    // Both arrays only borrow the characters of the caller's strings, which outlive this call.
    // Each must end in a null pointer, since posix_spawnp is given no lengths.
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The child gets just these variables and none of the test's own, so a DISPLAY or HOME it
    // needs has to be in the list.
    std::vector<char*> envp;
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they were added: the folder changes there, and the
    // test's own working folder stays as it was.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // O_TRUNC means that a second program started with the same output replaces what the first one
    // wrote.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // posix_spawnp returns its error instead of setting errno. On failure pid is put back to -1,
    // which stop and the ASSERT_GT checks take for "not started".
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The early return matters: kill with 0 would signal the test's own process group, and with -1
// every process it may signal. The blocking waitpid collects the child, so it is gone when this
// returns.
void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Xvfb's screen file: a big-endian XWD header, a colour map, then 32-bit pixels.
std::optional<Screen> readScreen(const fs::path& file) {
    const std::string bytes = testsupport::readFile(file);
    // Puts together the 32-bit word with this index, highest byte first: 00 00 04 00 gives 1024.
    // The cast keeps a byte above 127 from being sign-extended over the others.
    auto word = [&](std::size_t index) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[index * 4 + i]);
        return value;
    };
    // Has to come before the first call of word, which checks no bounds. The header's fixed part
    // is 25 words, or 100 bytes.
    if (bytes.size() < 100) return std::nullopt;
    const std::uint32_t headerBytes = word(0), width = word(4), height = word(5), byteOrder = word(7);
    const std::uint32_t bitsPerPixel = word(11), bytesPerLine = word(12), colours = word(19);
    // The header's own length covers the window name after its fixed part. Each colour map entry
    // takes 12 bytes, so a header of 160 bytes and 256 colours puts the pixels at 160 + 3072 =
    // 3232.
    const std::size_t pixelsAt = headerBytes + colours * 12;
    // A file still shorter than its header promises gives nothing, and screenWhen reads it again.
    // The product is taken in size_t so that it is not cut to 32 bits.
    if (bitsPerPixel != 32 || bytes.size() < pixelsAt + std::size_t{bytesPerLine} * height) return std::nullopt;
    Screen screen{static_cast<int>(width), static_cast<int>(height), {}};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            // Lines are bytesPerLine apart, which may be more than width * 4 when they are padded.
            const std::size_t at = pixelsAt + y * bytesPerLine + x * 4;
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i) {
                const auto b = static_cast<std::uint8_t>(bytes[at + i]);
                // Order 0 has the lowest byte first: 33 22 11 00 becomes 0x00112233, as does 00 11
                // 22 33 in the other order. The top byte is dropped below.
                v |= byteOrder == 0 ? std::uint32_t{b} << (8 * i) : std::uint32_t{b} << (8 * (3 - i));
            }
            screen.pixels.push_back({static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                                     static_cast<std::uint8_t>(v)});
        }
    }
    return screen;
}

}  // namespace

// The box starts inside out, so the first matching pixel sets all four sides. Matches at (10, 5)
// and (20, 7) give a width of 11 and a height of 3; with no match right stays -1 and left is the
// screen's width, which reads as empty.
Box extentOf(const Screen& screen, std::optional<testsupport::Rgb> colour) {
    Box box{screen.width, screen.height, -1, -1};
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            const testsupport::Rgb pixel = screen.at(x, y);
            if (colour ? pixel != *colour : pixel == testsupport::Rgb{}) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

// WNOHANG makes waitpid return 0 while the program runs. A program ended by a signal also gives
// nothing, so the result does not tell a crash from a timeout. The status is collected here, so
// call this once for each pid.
std::optional<int> waitForExit(pid_t pid, std::chrono::seconds patience) {
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

// A skip or a failed assertion leaves this method early with the pids still -1, and TearDown then
// has nothing to stop.
void WindowUnderXvfb::SetUp() {
    if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are not installed";
    // Each test in a folder of its own: ctest runs them side by side.
    folder_ = testsupport::freshTestFolder();
    fs::create_directories(folder_ / "fb");
    // Xvfb chooses a free display number itself and writes it to the descriptor named by
    // -displayfd, so tests running side by side do not compete for one.
    int displayPipe[2];
    ASSERT_EQ(pipe(displayPipe), 0);
    const std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
    // No reset when the last client goes, which would undo a keyboard layout set before a window.
    xvfb_ = spawn({"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-noreset", "-screen", "0", size, "-fbdir",
                   (folder_ / "fb").string(), "-nolisten", "tcp"},
                  {"PATH=/usr/bin:/bin"}, folder_, folder_ / "xvfb.log");
    // The test's copy of the writing end must go before the read: with it open, read would wait
    // forever on a server that died, instead of returning 0.
    close(displayPipe[1]);
    ASSERT_GT(xvfb_, 0);
    // One byte is held back so that the text stays null-terminated. stoi stops at the line end:
    // "99\n" makes the display ":99".
    char number[16] = {};
    const ssize_t got = read(displayPipe[0], number, sizeof number - 1);
    close(displayPipe[0]);
    ASSERT_GT(got, 0) << "Xvfb did not start: " << testsupport::readFile(folder_ / "xvfb.log.err");
    display_ = ":" + std::to_string(std::stoi(number));
}

// The window manager is a client of the server, so it goes first.
void WindowUnderXvfb::TearDown() {
    stop(windowManager_);
    stop(xvfb_);
}

// The skip and the assertion leave only this method; a calling test goes on unless it checks for
// them itself.
void WindowUnderXvfb::useKeyboardLayout(const std::string& layout) {
    if (!onPath("setxkbmap")) GTEST_SKIP() << "setxkbmap is not installed";
    ASSERT_EQ(std::system(("DISPLAY=" + display_ + " setxkbmap " + layout).c_str()), 0);
}

void WindowUnderXvfb::startWindowManager() {
    if (!onPath("openbox")) GTEST_SKIP() << "openbox is not installed";
    // It runs its start-up command once it manages the screen.
    const fs::path ready = folder_ / "openbox.ready";
    windowManager_ = spawn({"openbox", "--sm-disable", "--startup", "touch " + ready.string()},
                           {"DISPLAY=" + display_, "PATH=/usr/bin:/bin", "HOME=" + folder_.string()}, folder_,
                           folder_ / "openbox.log");
    ASSERT_GT(windowManager_, 0);
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    // The file made by the start-up command is the sign that openbox is ready; a started process
    // alone would not show it.
    while (!fs::exists(ready)) {
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "openbox did not start";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

pid_t WindowUnderXvfb::startProbe(const std::string& steps, const std::vector<std::string>& environment,
                                  const std::string& program) const {
    // D-Bus and the X server's graphics driver, which SDL loads, keep some memory to the end:
    // no leak check. The dummy sound driver plays in real time without a sound card.
    std::vector<std::string> all = {"DISPLAY=" + display_, "PATH=/usr/bin:/bin", "ASAN_OPTIONS=detect_leaks=0"};
    bool soundDriverNamed = false;
    for (const std::string& e : environment) {
        all.push_back(e);
        // rfind from position 0 matches only at the start of the entry, so the name inside another
        // variable's value does not count.
        soundDriverNamed = soundDriverNamed || e.rfind("SDL_AUDIODRIVER=", 0) == 0;
    }
    if (!soundDriverNamed) all.push_back("SDL_AUDIODRIVER=dummy");
    // The caller owns the returned pid and has to collect it, for example with waitForExit:
    // TearDown stops only openbox and the server.
    return spawn({program, steps}, all, folder_, folder_ / "probe.out");
}

// Takes two wanted readings in a row, 50 ms apart. One that is not wanted clears before, so the
// count starts again; one that is wanted but differs becomes the new picture to compare with.
std::optional<Screen> WindowUnderXvfb::screenWhen(const std::function<bool(const Screen&)>& wanted,
                                                 Settle settle) const {
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    std::optional<Screen> before;
    while (std::chrono::steady_clock::now() < giveUp) {
        std::optional<Screen> screen = readScreen(folder_ / "fb" / "Xvfb_screen0");
        // The width is tested before wanted is called, so that wanted may look up pixels by the
        // screen's constants.
        const bool showing = screen && screen->width == kScreenWidth && wanted(*screen);
        if (showing && before && (settle == Settle::twiceWanted || before->pixels == screen->pixels)) return screen;
        before = showing ? std::move(screen) : std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

std::optional<Screen> WindowUnderXvfb::screenShowing(testsupport::Rgb colour) const {
    return screenWhen([colour](const Screen& screen) { return screen.at(kScreenWidth / 2, kScreenHeight / 2) == colour; });
}

// Rereads the whole file each time. A probe that ended without writing the text is not noticed,
// and the wait then runs its full length.
bool WindowUnderXvfb::outputHas(const std::string& text) const {
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (testsupport::readFile(folder_ / "probe.out").find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The arguments pass through a shell, so the caller quotes what needs it. The result is a wait
// status, not an exit code: compare it with 0 only.
int WindowUnderXvfb::xdotool(const std::string& arguments) const {
    return std::system(("DISPLAY=" + display_ + " xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

namespace {

// The first line xdotool prints, without its end.
std::string firstLineOf(const std::string& command) {
    std::string line;
    if (FILE* out = popen(command.c_str(), "r")) {
        char text[512] = {};
        if (std::fgets(text, sizeof text, out) != nullptr) line = text;
        pclose(out);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    return line;
}

}  // namespace

// One xdotool command does both: the actions chained after the search act on the window it found.
int WindowUnderXvfb::toWindow(const std::string& actions) const { return xdotool(kFindTheWindow + (" " + actions)); }

std::string WindowUnderXvfb::windowId() const {
    return firstLineOf("DISPLAY=" + display_ + " xdotool " + kFindTheWindow);
}

std::string WindowUnderXvfb::windowName(const std::string& id) const {
    return firstLineOf("DISPLAY=" + display_ + " xdotool getwindowname " + id + " 2>/dev/null");
}

// This search goes without --sync, so the report comes back even when the window is gone.
std::string WindowUnderXvfb::focusReport() const {
    const std::string focused = firstLineOf("DISPLAY=" + display_ + " xdotool getwindowfocus 2>/dev/null");
    return "the focus is on window " + focused + " (\"" + windowName(focused) + "\"), the session's window is " +
           firstLineOf("DISPLAY=" + display_ + " xdotool search --onlyvisible --name Frostvelline");
}

// The condition is tried before the clock is read, so it is asked at least once.
bool WindowUnderXvfb::untilTrue(const std::function<bool()>& condition) {
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace hosttest
