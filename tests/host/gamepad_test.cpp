// A gamepad in the window, SDL's virtual one, under a virtual X server: each control types the
// key the README gives it, into the same queue as the keyboard.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/xvfb_session.h"
#include "tests/support/run_program.h"

namespace {

class GamepadInTheWindow : public hosttest::WindowUnderXvfb {};

TEST_F(GamepadInTheWindow, EachControlTypesItsKey) {
    const pid_t probe = startProbe("", {}, HOST_GAMEPAD_PROBE);
    ASSERT_GT(probe, 0);
    // The focus first, with a key: SDL gives a gamepad's events only to a window that has it.
    EXPECT_EQ(xdotool("search --sync --name Frostvelline windowfocus --sync key x"), 0);
    const std::optional<int> status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status) << "the probe never saw all its keys: " << testsupport::readFile(folder_ / "probe.out");
    EXPECT_EQ(*status, 0) << testsupport::readFile(folder_ / "probe.out.err");

    const struct {
        const char* control;
        int character, scanCode;
    } keys[] = {
        {"keyboard", 'x', 0x2D},
        {"a", 13, 0x1C},  // Enter
        {"b", 27, 0x01},  // Esc
        {"x", 'n', 0x31},
        {"y", 'y', 0x15},
        {"start", 'p', 0x19},
        {"dpad-up", 0, 0x48},
        {"dpad-down", 0, 0x50},
        {"dpad-left", 0, 0x4B},
        {"dpad-right", 0, 0x4D},
        {"stick-right", 0, 0x4D},
        {"stick-left", 0, 0x4B},
        {"stick-up", 0, 0x48},
        {"stick-down", 0, 0x50},
        {"back-and-shoulder-then-a", 13, 0x1C},
    };
    std::string expected;
    for (const auto& k : keys)
        expected += std::string(k.control) + " " + std::to_string(k.character) + " " + std::to_string(k.scanCode) + "\n";
    EXPECT_EQ(testsupport::readFile(folder_ / "probe.out"), expected);
}

}  // namespace
