// The window under a virtual X server (Xvfb), when one is installed: the picture at 4:3 on
// the screen, a key typed into the window, and the F12 screenshot. Xvfb keeps its screen in a
// file (XWD format), which the test reads.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/png_image.h"
#include "tests/support/run_program.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Long enough for a loaded machine; the test never measures time.
constexpr auto kPatience = std::chrono::seconds(30);
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Standard output goes to output, standard error to output with ".err" added.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const fs::path& folder, const fs::path& output) {
    const std::string errors = output.string() + ".err";
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status, or nothing when the program did not end in time (it is then killed).
std::optional<int> waitForExit(pid_t pid) {
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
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

struct Screen {
    int width = 0, height = 0;
    std::vector<testsupport::Rgb> pixels;
    testsupport::Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Xvfb's screen file: a big-endian XWD header, a colour map, then 32-bit pixels.
std::optional<Screen> readScreen(const fs::path& file) {
    const std::string bytes = testsupport::readFile(file);
    auto word = [&](std::size_t index) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[index * 4 + i]);
        return value;
    };
    if (bytes.size() < 100) return std::nullopt;
    const std::uint32_t headerBytes = word(0), width = word(4), height = word(5), byteOrder = word(7);
    const std::uint32_t bitsPerPixel = word(11), bytesPerLine = word(12), colours = word(19);
    const std::size_t pixelsAt = headerBytes + colours * 12;
    if (bitsPerPixel != 32 || bytes.size() < pixelsAt + std::size_t{bytesPerLine} * height) return std::nullopt;
    Screen screen{static_cast<int>(width), static_cast<int>(height), {}};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = pixelsAt + y * bytesPerLine + x * 4;
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i) {
                const auto b = static_cast<std::uint8_t>(bytes[at + i]);
                v |= byteOrder == 0 ? std::uint32_t{b} << (8 * i) : std::uint32_t{b} << (8 * (3 - i));
            }
            screen.pixels.push_back({static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                                     static_cast<std::uint8_t>(v)});
        }
    }
    return screen;
}

class WindowUnderXvfb : public testing::Test {
protected:
    void SetUp() override {
        if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are not installed";
        // Each test in a folder of its own: ctest runs them side by side.
        folder_ = testsupport::freshFolder(std::string("host_") +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_ / "fb");
        int displayPipe[2];
        ASSERT_EQ(pipe(displayPipe), 0);
        const std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
        xvfb_ = spawn({"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0", size, "-fbdir",
                       (folder_ / "fb").string(), "-nolisten", "tcp"},
                      {"PATH=/usr/bin:/bin"}, folder_, folder_ / "xvfb.log");
        close(displayPipe[1]);
        ASSERT_GT(xvfb_, 0);
        char number[16] = {};
        const ssize_t got = read(displayPipe[0], number, sizeof number - 1);
        close(displayPipe[0]);
        ASSERT_GT(got, 0) << "Xvfb did not start: " << testsupport::readFile(folder_ / "xvfb.log.err");
        display_ = ":" + std::to_string(std::stoi(number));
    }

    void TearDown() override {
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitpid(xvfb_, nullptr, 0);
        }
    }

    // Waits until the screen shows the colour at its centre and has stopped changing: the
    // server may be halfway through copying the window's picture when the file is read.
    std::optional<Screen> screenShowing(testsupport::Rgb colour) const {
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        std::optional<Screen> before;
        while (std::chrono::steady_clock::now() < giveUp) {
            std::optional<Screen> screen = readScreen(folder_ / "fb" / "Xvfb_screen0");
            const bool showing =
                screen && screen->width == kScreenWidth && screen->at(kScreenWidth / 2, kScreenHeight / 2) == colour;
            if (showing && before && before->pixels == screen->pixels) return screen;
            before = showing ? std::move(screen) : std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

    int xdotool(const std::string& arguments) const {
        return std::system(("DISPLAY=" + display_ + " xdotool " + arguments + " >/dev/null 2>&1").c_str());
    }

    // The id of the session's window, once it is there.
    std::string windowId() const {
        const std::string command = "DISPLAY=" + display_ + " xdotool search --sync --name Frostvelline";
        std::string id;
        if (FILE* out = popen(command.c_str(), "r")) {
            char line[64] = {};
            if (std::fgets(line, sizeof line, out) != nullptr) id = line;
            pclose(out);
        }
        while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
        return id;
    }

    pid_t startProbe(const std::string& steps) const {
        // The dummy sound driver plays in real time without a sound card. D-Bus and the X
        // server's graphics driver, which SDL loads, keep some memory to the end: no leak check.
        return spawn({HOST_PROBE, steps},
                     {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy", "PATH=/usr/bin:/bin", "ASAN_OPTIONS=detect_leaks=0"},
                     folder_, folder_ / "probe.out");
    }

    fs::path folder_;
    pid_t xvfb_ = -1;
    std::string display_;
};

TEST_F(WindowUnderXvfb, ShowsTheDisplayAtFourByThreeTakesKeysAndSavesScreenshots) {
    const pid_t probe = startProbe("mode13; fill 4; pixel 0 0 15; key; now");
    ASSERT_GT(probe, 0);

    const std::optional<Screen> screen = screenShowing(testsupport::egaColour(4));
    if (!screen) kill(probe, SIGKILL);
    ASSERT_TRUE(screen) << "the window never showed the picture: "
                        << testsupport::readFile(folder_ / "probe.out.err");
    // The picture's extent on the screen: whatever is not black.
    int left = kScreenWidth, right = -1, top = kScreenHeight, bottom = -1;
    for (int y = 0; y < screen->height; ++y) {
        for (int x = 0; x < screen->width; ++x) {
            if (screen->at(x, y) == testsupport::Rgb{}) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    EXPECT_NEAR(width * 3, height * 4, 4) << width << "x" << height;  // 320x200 stretched to 4:3
    EXPECT_EQ(screen->at(left, top), testsupport::egaColour(15));       // the one white pixel, enlarged
    EXPECT_EQ(screen->at(left + 1, top + 1), testsupport::egaColour(15));
    EXPECT_EQ(screen->at(right, bottom), testsupport::egaColour(4));

    EXPECT_EQ(xdotool("search --sync --name Frostvelline windowfocus --sync key F12 shift+a"), 0);
    const std::optional<int> status = waitForExit(probe);
    ASSERT_TRUE(status) << "the probe did not end after its key";
    EXPECT_EQ(*status, 0) << testsupport::readFile(folder_ / "probe.out.err");
    const std::string output = testsupport::readFile(folder_ / "probe.out");
    EXPECT_EQ(output.substr(0, output.find('\n')), "key 65 30");

    const testsupport::PngImage shot = testsupport::readPng(folder_ / "frostvelline-001.png");
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 200);
    EXPECT_EQ(shot.at(0, 0), testsupport::egaColour(15));
    EXPECT_EQ(shot.at(160, 100), testsupport::egaColour(4));
}

TEST_F(WindowUnderXvfb, AProgramRunningBehindRealTimeStillLetsTheWindowIn) {
    const pid_t probe = startProbe("mode13; fill 2; busy");
    ASSERT_GT(probe, 0);
    const bool shown = screenShowing(testsupport::egaColour(2)).has_value();
    if (!shown) kill(probe, SIGKILL);
    ASSERT_TRUE(shown) << testsupport::readFile(folder_ / "probe.out.err");
    EXPECT_EQ(xdotool("search --sync --name Frostvelline windowfocus --sync key x"), 0);
    const std::optional<int> status = waitForExit(probe);
    ASSERT_TRUE(status) << "the key never reached the busy program";
    EXPECT_EQ(testsupport::readFile(folder_ / "probe.out"), "key 120 45\n");
}

TEST_F(WindowUnderXvfb, ClosingTheWindowEndsTheSessionInEveryProgram) {
    // The child waits for a key that never comes; the parent never gets past it.
    const pid_t probe = startProbe("text BYE; child key; print never");
    ASSERT_GT(probe, 0);
    const std::string id = windowId();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(std::system(("DISPLAY=" + display_ + " " + HOST_CLOSE_WINDOW + " " + id).c_str()), 0);
    const std::optional<int> status = waitForExit(probe);
    ASSERT_TRUE(status) << "the session did not end when its window closed";
    EXPECT_EQ(*status, 0);
    // The first program's last words: the text screen, and nothing after the child.
    EXPECT_EQ(testsupport::readFile(folder_ / "probe.out"), "BYE\n");
}

}  // namespace
