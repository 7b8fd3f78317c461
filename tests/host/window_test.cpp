// The window under a virtual X server, when one is installed: the picture at 4:3 on the screen,
// keys typed and held in the window, the F12 screenshot, the window's own keys kept from the
// program, machine time standing still without the focus, F11's two ways of scaling, the close
// button, a child that outlives no caller, and SDL mapped by the first program alone.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "machine/machine_state.h"
#include "tests/host/xvfb_session.h"
#include "tests/support/png_image.h"
#include "tests/support/run_program.h"

namespace {

using hosttest::Box;
using hosttest::Screen;
using testsupport::egaColour;

int countOf(const Screen& screen, testsupport::Rgb colour) {
    int count = 0;
    for (const testsupport::Rgb& pixel : screen.pixels) count += pixel == colour ? 1 : 0;
    return count;
}

class WindowUnderXvfb : public hosttest::WindowUnderXvfb {};

TEST_F(WindowUnderXvfb, ShowsTheDisplayAtFourByThreeTakesKeysAndSavesScreenshots) {
    const pid_t probe = startProbe("mode13; fill 4; pixel 0 0 15; key; now");
    ASSERT_GT(probe, 0);

    const std::optional<Screen> screen = screenShowing(egaColour(4));
    if (!screen) kill(probe, SIGKILL);
    ASSERT_TRUE(screen) << "the window never showed the picture: " << testsupport::readFile(folder_ / "probe.out.err");
    const Box picture = hosttest::extentOf(*screen, std::nullopt);
    EXPECT_NEAR(picture.width() * 3, picture.height() * 4, 4) << picture.width() << "x" << picture.height();
    EXPECT_EQ(screen->at(picture.left, picture.top), egaColour(15));  // the one white pixel, enlarged
    EXPECT_EQ(screen->at(picture.left + 1, picture.top + 1), egaColour(15));
    EXPECT_EQ(screen->at(picture.right, picture.bottom), egaColour(4));

    // The window's own keys come first; the program sees none of them.
    EXPECT_EQ(toWindow("windowfocus --sync key F9 F10 F11 F12 shift+a"), 0);
    const std::optional<int> status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status) << "the probe did not end after its key";
    EXPECT_EQ(*status, 0) << testsupport::readFile(folder_ / "probe.out.err");
    const std::string output = testsupport::readFile(folder_ / "probe.out");
    EXPECT_EQ(output.substr(0, output.find('\n')), "key 65 30");

    const testsupport::PngImage shot = testsupport::readPng(folder_ / "frostvelline-001.png");
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 200);
    EXPECT_EQ(shot.at(0, 0), egaColour(15));
    EXPECT_EQ(shot.at(160, 100), egaColour(4));
}

// A link under the first free-looking name, dangling so that it looks free, is passed over.
TEST_F(WindowUnderXvfb, AScreenshotNeverGoesThroughALink) {
    std::filesystem::create_symlink(folder_ / "elsewhere.png", folder_ / "frostvelline-001.png");
    const pid_t probe = startProbe("mode13; fill 4; key");
    ASSERT_GT(probe, 0);
    const std::optional<Screen> screen = screenShowing(egaColour(4));
    if (!screen) kill(probe, SIGKILL);
    ASSERT_TRUE(screen) << testsupport::readFile(folder_ / "probe.out.err");
    EXPECT_EQ(toWindow("windowfocus --sync key F12 x"), 0);
    ASSERT_TRUE(hosttest::waitForExit(probe));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "elsewhere.png"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "frostvelline-001.png"));
    EXPECT_EQ(testsupport::readPng(folder_ / "frostvelline-002.png").width, 320);
}

TEST_F(WindowUnderXvfb, AHeldKeyRepeatsInMachineTimeWithoutTheDesktopsRepeats) {
    const pid_t probe = startProbe("heldfor 1200; print held; released");
    ASSERT_GT(probe, 0);
    EXPECT_EQ(toWindow("windowfocus --sync keydown x"), 0);
    const bool held = outputHas("held");
    EXPECT_EQ(xdotool("keyup x"), 0);
    if (!held) kill(probe, SIGKILL);
    ASSERT_TRUE(held) << testsupport::readFile(folder_ / "probe.out.err");
    const std::optional<int> status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status) << "the window never let the key go";
    EXPECT_EQ(*status, 0) << testsupport::readFile(folder_ / "probe.out.err");
    // The press, then in 1.2 s of machine time the repeats at 500, 592 ... 1142 ms: eight, where
    // the desktop repeats about 25 a second.
    std::string expected;
    for (int key = 0; key < 9; ++key) expected += "key 120 45\n";
    EXPECT_EQ(testsupport::readFile(folder_ / "probe.out"), expected + "held\nlet go\n");
}

TEST_F(WindowUnderXvfb, TheGameEndedByItsErrorTrapShowsItsMessageUntilAKey) {
    // No data files here; the pictures of the start are skipped by an interpreter that does nothing.
    const pid_t game = startProbe("", {"COMSPEC=/bin/true"}, FROST_GAME_DIR "/ski");
    ASSERT_GT(game, 0);
    const std::optional<Screen> message =
        screenWhen([](const Screen& screen) { return hosttest::extentOf(screen, egaColour(6)).width() > 100; });
    if (!message) kill(game, SIGKILL);
    ASSERT_TRUE(message) << "the message never showed: " << testsupport::readFile(folder_ / "probe.out.err");
    EXPECT_EQ(waitpid(game, nullptr, WNOHANG), 0) << "the window closed before the player could read it";
    EXPECT_EQ(toWindow("windowfocus --sync key space"), 0);
    const std::optional<int> status = hosttest::waitForExit(game);
    ASSERT_TRUE(status) << "a key did not close the window";
    EXPECT_EQ(*status, 1);
    EXPECT_EQ(testsupport::readFile(folder_ / "probe.out.err"), "ski: SKAvrn.002: File not found (53)\n");
}

TEST_F(WindowUnderXvfb, AViewerStartedAloneShowsItsPictureInAWindowAndEndsAfterItsPause) {
    std::filesystem::copy_file(FROST_GAME_DIR "/LEVEL.001", folder_ / "LEVEL.001");
    const pid_t viewer = startProbe("LEVEL.001", {}, FROST_GAME_DIR "/tlvkop");
    ASSERT_GT(viewer, 0);
    const std::optional<Screen> picture =
        screenWhen([](const Screen& screen) { return hosttest::extentOf(screen, std::nullopt).width() > 200; });
    const std::optional<int> status = hosttest::waitForExit(viewer);
    ASSERT_TRUE(status) << "the viewer did not end after its pause";
    EXPECT_TRUE(picture) << "the picture never showed: " << testsupport::readFile(folder_ / "probe.out.err");
    EXPECT_EQ(*status, 0) << testsupport::readFile(folder_ / "probe.out.err");
}

TEST_F(WindowUnderXvfb, MachineTimeStandsStillWhileTheWindowHasLostTheFocusItHad) {
    const pid_t probe = startProbe("mode13; fill 4; key; now; key; now");
    ASSERT_GT(probe, 0);
    if (!screenShowing(egaColour(4))) kill(probe, SIGKILL);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(toWindow("windowfocus --sync key a"), 0);
    ASSERT_TRUE(outputHas("now "));
    EXPECT_EQ(std::system(("DISPLAY=" + display_ + " " + HOST_TAKE_FOCUS).c_str()), 0);
    // Elsewhere for four seconds of real time; the machine is to count none of them.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    EXPECT_EQ(toWindow("windowfocus --sync key b"), 0);
    const std::optional<int> status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status);
    const auto realClocks = static_cast<std::uint64_t>(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * machine::kTimerClocksPerSecond);
    unsigned long long before = 0, after = 0;
    ASSERT_EQ(std::sscanf(testsupport::readFile(folder_ / "probe.out").c_str(), "key 97 30\nnow %llu\nkey 98 48\nnow %llu",
                          &before, &after),
              2)
        << testsupport::readFile(folder_ / "probe.out");
    // Between the two keys the machine ran only while it had the focus: the real time around
    // them less the four seconds, and a margin for the focus's news to reach the window.
    EXPECT_LT(after - before, realClocks - 2 * machine::kTimerClocksPerSecond);
}

TEST_F(WindowUnderXvfb, AWindowThatNeverHadTheFocusRuns) {
    const pid_t probe = startProbe("wait 1500; print ran");
    ASSERT_GT(probe, 0);
    EXPECT_EQ(std::system(("DISPLAY=" + display_ + " " + HOST_TAKE_FOCUS).c_str()), 0);
    const std::optional<int> status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status) << "a window without the focus stood still";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(testsupport::readFile(folder_ / "probe.out"), "ran\n");
}

TEST_F(WindowUnderXvfb, F11SwitchesBetweenCrispAndSmoothScaling) {
    const pid_t probe = startProbe("mode13; fill 4; pixel 0 0 15; key");
    ASSERT_GT(probe, 0);
    const std::optional<Screen> crisp = screenShowing(egaColour(4));
    if (!crisp) kill(probe, SIGKILL);
    ASSERT_TRUE(crisp) << testsupport::readFile(folder_ / "probe.out.err");

    EXPECT_EQ(toWindow("windowfocus --sync key F11"), 0);
    const std::optional<Screen> smooth =
        screenWhen([&crisp](const Screen& screen) { return screen.pixels != crisp->pixels; });
    ASSERT_TRUE(smooth) << "F11 changed nothing";
    // The same picture in the same place, its one white pixel now blurred into the red.
    const Box crispBox = hosttest::extentOf(*crisp, std::nullopt);
    const Box smoothBox = hosttest::extentOf(*smooth, std::nullopt);
    EXPECT_EQ(smoothBox.width(), crispBox.width());
    EXPECT_EQ(smoothBox.height(), crispBox.height());
    EXPECT_LT(countOf(*smooth, egaColour(15)), countOf(*crisp, egaColour(15)));
    EXPECT_GT(countOf(*crisp, egaColour(15)), 4) << "crisp keeps the white pixel a solid block";

    EXPECT_EQ(xdotool("key F11"), 0);
    EXPECT_TRUE(screenWhen([&crisp](const Screen& screen) { return screen.pixels == crisp->pixels; }))
        << "a second F11 did not bring crisp scaling back";
    EXPECT_EQ(xdotool("key x"), 0);
    const std::optional<int> status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status);
    EXPECT_EQ(testsupport::readFile(folder_ / "probe.out"), "key 120 45\n");
}

TEST_F(WindowUnderXvfb, AProgramRunningBehindRealTimeStillLetsTheWindowIn) {
    const pid_t probe = startProbe("mode13; fill 2; busy");
    ASSERT_GT(probe, 0);
    const bool shown = screenShowing(egaColour(2)).has_value();
    if (!shown) kill(probe, SIGKILL);
    ASSERT_TRUE(shown) << testsupport::readFile(folder_ / "probe.out.err");
    EXPECT_EQ(toWindow("windowfocus --sync key x"), 0);
    const std::optional<int> status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status) << "the key never reached the busy program";
    EXPECT_EQ(testsupport::readFile(folder_ / "probe.out"), "key 120 45\n");
}

TEST_F(WindowUnderXvfb, ClosingTheWindowEndsTheSessionInEveryProgram) {
    // The child waits for a key that never comes; the parent never gets past it.
    const pid_t probe = startProbe("text BYE; child key; print never");
    ASSERT_GT(probe, 0);
    // Closed only once the text shows: under load a close can come before the program has
    // printed, or before the window is there to hear it.
    const bool shown = screenWhen([](const Screen& screen) { return hosttest::extentOf(screen, std::nullopt).width() > 0; })
                           .has_value();
    if (!shown) kill(probe, SIGKILL);
    ASSERT_TRUE(shown) << testsupport::readFile(folder_ / "probe.out.err");
    const std::string id = windowId();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(std::system(("DISPLAY=" + display_ + " " + HOST_CLOSE_WINDOW + " " + id).c_str()), 0);
    const std::optional<int> status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status) << "the session did not end when its window closed";
    EXPECT_EQ(*status, 0);
    // The first program's last words: the text screen, and nothing after the child.
    EXPECT_EQ(testsupport::readFile(folder_ / "probe.out"), "BYE\n");
}

// The first of a process's children, or nothing.
std::optional<pid_t> childOf(pid_t parent) {
    const std::string id = std::to_string(parent);
    std::istringstream children(testsupport::readFile("/proc/" + id + "/task/" + id + "/children"));
    pid_t child = 0;
    if (children >> child) return child;
    return std::nullopt;
}

// Gone, or a zombie that whoever took it in has yet to reap.
bool processEnded(pid_t pid) {
    const std::string stat = testsupport::readFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t state = stat.rfind(") ");
    return state == std::string::npos || stat.compare(state + 2, 1, "Z") == 0;
}

TEST_F(WindowUnderXvfb, AChildWhoseCallerDiesWithoutEndingTheSessionEndsToo) {
    const pid_t probe = startProbe("text BYE; child print joined; key");
    ASSERT_GT(probe, 0);
    // Once the child has printed it has joined the session, and so is past its own start.
    std::optional<pid_t> child;
    const bool joined = outputHas("joined") && untilTrue([&] { return (child = childOf(probe)).has_value(); });
    if (!joined) kill(probe, SIGKILL);
    ASSERT_TRUE(joined) << testsupport::readFile(folder_ / "probe.out.err");
    // As when Xlib ends a program whose display went away: no handler of ours runs.
    kill(probe, SIGKILL);
    waitpid(probe, nullptr, 0);
    const bool ended = untilTrue([&] { return processEnded(*child); });
    if (!ended) kill(*child, SIGKILL);
    EXPECT_TRUE(ended) << "the child outlived its caller";
}

TEST_F(WindowUnderXvfb, OnlyTheProgramThatOpenedTheWindowMapsSdl) {
    const pid_t probe = startProbe("libraries; child libraries");
    ASSERT_GT(probe, 0);
    const std::optional<int> status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << testsupport::readFile(folder_ / "probe.out.err");
    const std::string output = testsupport::readFile(folder_ / "probe.out");
    EXPECT_EQ(output.substr(0, output.find("child exited")), "sdl mapped\nsdl not mapped\n");
}

}  // namespace
