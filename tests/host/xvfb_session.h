// Window sessions under a virtual X server (Xvfb), for the tests that need a real window: the
// server's screen, read from the file Xvfb keeps it in, keys typed with xdotool, and the probe
// programs started on that display. With a window manager (openbox) where a test needs one to
// make a window fullscreen or to minimise it.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/png_image.h"

namespace hosttest {

inline constexpr int kScreenWidth = 1024;
inline constexpr int kScreenHeight = 768;

struct Screen {
    int width = 0, height = 0;
    std::vector<testsupport::Rgb> pixels;
    testsupport::Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left when empty
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Where the screen shows colour, or whatever is not black.
Box extentOf(const Screen& screen, std::optional<testsupport::Rgb> colour);

// The exit status, or nothing when the program did not end in time (it is then killed).
std::optional<int> waitForExit(pid_t pid, std::chrono::seconds patience = std::chrono::seconds(30));

class WindowUnderXvfb : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts openbox on the server; skips the test when it is not installed.
    void startWindowManager();
    // The server's keyboard layout from now on (setxkbmap's name, "fr"); skips the test when
    // setxkbmap is not installed.
    void useKeyboardLayout(const std::string& layout);

    // A probe of tests/host with its steps, standard output in folder/probe.out and standard
    // error in probe.out.err; the dummy sound driver unless the environment names another.
    pid_t startProbe(const std::string& steps, const std::vector<std::string>& environment = {},
                     const std::string& program = HOST_PROBE) const;

    // Waits until the screen is as wanted and has stopped changing: the server may be halfway
    // through copying the window's picture when the file is read. A screen that never stands
    // still (a game running) need only be as wanted twice in a row.
    enum class Settle { stillPicture, twiceWanted };
    std::optional<Screen> screenWhen(const std::function<bool(const Screen&)>& wanted,
                                     Settle settle = Settle::stillPicture) const;
    // ... until the centre of the screen shows the colour.
    std::optional<Screen> screenShowing(testsupport::Rgb colour) const;

    // Waits until the probe has written text to its standard output.
    bool outputHas(const std::string& text) const;

    int xdotool(const std::string& arguments) const;
    // xdotool's actions on the session's window, found once it is mapped: SDL names its window
    // before it maps it, and an unmapped window can take no focus.
    int toWindow(const std::string& actions) const;
    // The id of the session's window, once it is there.
    std::string windowId() const;
    // The title of a window.
    std::string windowName(const std::string& id) const;
    // Which window has the keyboard's focus, said for a test that failed waiting on it.
    std::string focusReport() const;
    // Waits until the condition holds; false when it never did.
    static bool untilTrue(const std::function<bool()>& condition);

    std::filesystem::path folder_;
    std::string display_;

private:
    pid_t xvfb_ = -1;
    pid_t windowManager_ = -1;
};

}  // namespace hosttest
