// The key recording of a window session under a virtual X server: the window's own keys stay out
// of it, closing the window or an interrupt ends it with quit, and replayed headless it takes the
// key at the very clock the window gave it.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "host/script.h"
#include "tests/host/xvfb_session.h"
#include "tests/support/png_image.h"
#include "tests/support/run_program.h"

namespace {

class KeyRecordingInTheWindow : public hosttest::WindowUnderXvfb {};

TEST_F(KeyRecordingInTheWindow, LeavesTheWindowsOwnKeysOutAndEndsWithQuitWhenTheWindowCloses) {
    const std::string steps = "mode13; fill 4; key; now; key";
    const pid_t probe = startProbe(steps, {"SKI_RECORD=keys.txt"});
    ASSERT_GT(probe, 0);
    const bool shown = screenShowing(testsupport::egaColour(4)).has_value();
    if (!shown) kill(probe, SIGKILL);
    ASSERT_TRUE(shown) << testsupport::readFile(folder_ / "probe.out.err");
    EXPECT_EQ(toWindow("windowfocus --sync key F9 F10 F11 F12 alt+Return x"), 0);
    ASSERT_TRUE(outputHas("now ")) << "the key never came";
    const std::string id = windowId();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(std::system(("DISPLAY=" + display_ + " " + HOST_CLOSE_WINDOW + " " + id).c_str()), 0);
    const std::optional<int> status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status) << "the session did not end when its window closed";
    EXPECT_EQ(*status, 0) << testsupport::readFile(folder_ / "probe.out.err");

    const std::string output = testsupport::readFile(folder_ / "probe.out");
    ASSERT_EQ(output.substr(0, output.find('\n')), "key 120 45");
    const std::string tookAt = output.substr(output.find("now ") + 4, output.find('\n', output.find("now ")) - output.find("now ") - 4);

    const std::string recording = testsupport::readFile(folder_ / "keys.txt");
    const host::Script script = host::parseScript(recording);
    ASSERT_FALSE(script.error) << recording;
    // The x as a key, or as a key held down and let go, then the quit.
    std::vector<host::ScriptEvent> events = script.events;
    std::erase_if(events, [](const host::ScriptEvent& e) { return e.verb == host::ScriptVerb::up; });
    ASSERT_EQ(events.size(), 2u) << recording;
    EXPECT_EQ(script.events.size() - events.size(), events[0].verb == host::ScriptVerb::down ? 1u : 0u) << recording;
    EXPECT_EQ(recording.substr(0, recording.find('\n')), "# Frostvelline " FROST_VERSION " recording");
    EXPECT_TRUE(events[0].verb == host::ScriptVerb::key || events[0].verb == host::ScriptVerb::down) << recording;
    EXPECT_EQ(events[0].keys.at(0).character, 'x');
    EXPECT_EQ(std::to_string(host::eventClocks(events[0])), tookAt) << recording;
    EXPECT_EQ(events[1].verb, host::ScriptVerb::quit);
    EXPECT_GE(host::eventClocks(events[1]), host::eventClocks(events[0]));

    // Headless, the key comes at the same clock, and the quit ends the session there.
    const testsupport::ProgramRun replayed = testsupport::runHeadless(HOST_PROBE, folder_, recording, {}, {steps});
    EXPECT_EQ(replayed.exitStatus, 0) << replayed.standardError;
    EXPECT_EQ(replayed.standardOutput, output);
}

TEST_F(KeyRecordingInTheWindow, AnInterruptEndsTheRecordingWithQuitWhereTheSessionEnded) {
    const pid_t probe = startProbe("mode13; fill 2; key", {"SKI_RECORD=keys.txt"});
    ASSERT_GT(probe, 0);
    const bool shown = screenShowing(testsupport::egaColour(2)).has_value();
    if (!shown) kill(probe, SIGKILL);
    ASSERT_TRUE(shown) << testsupport::readFile(folder_ / "probe.out.err");
    kill(probe, SIGTERM);
    const std::optional<int> status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 128 + SIGTERM);
    const host::Script script = host::parseScript(testsupport::readFile(folder_ / "keys.txt"));
    ASSERT_FALSE(script.error);
    ASSERT_EQ(script.events.size(), 1u);
    EXPECT_EQ(script.events[0].verb, host::ScriptVerb::quit);
    EXPECT_GT(host::eventClocks(script.events[0]), 0u);
}

}  // namespace
