// A gamepad in the window, SDL's virtual one, under a virtual X server: each control types the
// key the README gives it, into the same queue as the keyboard, and a held one repeats it.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/xvfb_session.h"
#include "tests/support/run_program.h"

namespace {

class GamepadInTheWindow : public hosttest::WindowUnderXvfb {};

TEST_F(GamepadInTheWindow, EachControlTypesItsKey) {
    const pid_t probe = startProbe("", {"SKI_RECORD=keys.txt"}, HOST_GAMEPAD_PROBE);
    ASSERT_GT(probe, 0);
    // The focus first, with a key: SDL gives a gamepad's events only to a window that has it.
    EXPECT_EQ(toWindow("windowfocus --sync key x"), 0);
    // The last control's keys, or where the focus went while the window is still there to ask.
    const bool allTyped = outputHas("stick-right-held");
    const std::string focus = allTyped ? "" : focusReport();
    const std::optional<int> status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status) << "the probe never saw all its keys: " << testsupport::readFile(folder_ / "probe.out") << focus
                        << "\nrecorded: " << testsupport::readFile(folder_ / "keys.txt");
    EXPECT_EQ(*status, 0) << testsupport::readFile(folder_ / "probe.out.err");

    const struct {
        const char* control;
        int character, scanCode;
        const char* name;  // in the key recording
        int typed = 1;     // keys in the queue: more for a control that is held
    } keys[] = {
        {"keyboard", 'x', 0x2D, "x"},
        {"a", 13, 0x1C, "Enter"},
        {"b", 27, 0x01, "Esc"},
        {"x", 'n', 0x31, "n"},
        {"y", 'y', 0x15, "y"},
        {"start", 'p', 0x19, "p"},
        {"dpad-up", 0, 0x48, "Up"},
        {"dpad-down", 0, 0x50, "Down"},
        {"dpad-left", 0, 0x4B, "Left"},
        {"dpad-right", 0, 0x4D, "Right"},
        {"stick-right", 0, 0x4D, "Right"},
        {"stick-left", 0, 0x4B, "Left"},
        {"stick-up", 0, 0x48, "Up"},
        {"stick-down", 0, 0x50, "Down"},
        {"back-and-shoulder-then-a", 13, 0x1C, "Enter"},
        // Held 0.7 s: the press and three repeats, recorded as the key going down and up.
        {"dpad-left-held", 0, 0x4B, "Left", 4},
        {"stick-right-held", 0, 0x4D, "Right", 4},
    };
    std::string expected;
    std::string recorded;
    for (const auto& k : keys) {
        for (int i = 0; i < k.typed; ++i)
            expected += std::string(k.control) + " " + std::to_string(k.character) + " " + std::to_string(k.scanCode) + "\n";
        recorded += std::string(" down ") + k.name + "\n up " + k.name + "\n";
    }
    EXPECT_EQ(testsupport::readFile(folder_ / "probe.out"), expected);
    // The recording has the gamepad's keys as the keyboard's, each after its time. A tap that
    // reached the machine whole is one key line, the same as its down and up.
    std::string names;
    const std::string recording = testsupport::readFile(folder_ / "keys.txt");
    for (std::size_t at = recording.find('\n'); at != std::string::npos && at + 1 < recording.size();) {
        const std::size_t end = recording.find('\n', at + 1);
        const std::string event = recording.substr(at + 1, end - at).substr(recording.substr(at + 1).find(' '));
        names += event.rfind(" key ", 0) == 0 ? " down " + event.substr(5) + " up " + event.substr(5) : event;
        at = end;
    }
    EXPECT_EQ(names, recorded) << recording;
}

}  // namespace
