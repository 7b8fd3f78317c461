// The window's comforts under a virtual X server, with a window manager where they need one:
// Alt+Enter and the window's size remembered for the next run, F9 and F10 on what is heard,
// and machine time standing still while the window is minimised.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host/window_settings.h"
#include "machine/machine_state.h"
#include "tests/host/xvfb_session.h"
#include "tests/support/png_image.h"
#include "tests/support/run_program.h"

namespace {

using hosttest::Box;
using hosttest::Screen;
using testsupport::egaColour;

class WindowComforts : public hosttest::WindowUnderXvfb {
protected:
    // Once the screen shows the red picture at that size. (A window manager draws the mouse
    // pointer at the centre of the screen, so the centre alone will not do.)
    bool redPictureIs(int width, int height) const {
        return screenWhen([=](const Screen& screen) {
                   const Box box = hosttest::extentOf(screen, egaColour(4));
                   return box.width() == width && box.height() == height;
               })
            .has_value();
    }

    void endProbe(pid_t probe) const {
        EXPECT_EQ(xdotool("key x"), 0);
        const std::optional<int> status = hosttest::waitForExit(probe);
        ASSERT_TRUE(status) << "the probe did not end";
        EXPECT_EQ(*status, 0) << testsupport::readFile(folder_ / "probe.out.err");
    }
};

TEST_F(WindowComforts, AltEnterGoesFullscreenAndTheNextRunOpensTheWindowAsItWasLeft) {
    startWindowManager();
    const std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + (folder_ / "config").string()};
    const std::filesystem::path settings = folder_ / "config" / "frostvelline" / "window.conf";

    pid_t probe = startProbe("mode13; fill 4; key", environment);
    ASSERT_GT(probe, 0);
    ASSERT_TRUE(redPictureIs(960, 720)) << testsupport::readFile(folder_ / "probe.out.err");
    EXPECT_FALSE(std::filesystem::exists(settings)) << "nothing changed yet, nothing to remember";
    EXPECT_EQ(xdotool("search --sync --name Frostvelline windowactivate --sync key alt+Return"), 0);
    EXPECT_TRUE(redPictureIs(hosttest::kScreenWidth, hosttest::kScreenHeight)) << "not fullscreen";
    endProbe(probe);
    EXPECT_EQ(host::loadWindowSettings(settings), (host::WindowSettings{960, 720, true}));

    // Fullscreen from the start; back in a window, of the size it had, then made smaller.
    probe = startProbe("mode13; fill 4; key", environment);
    ASSERT_GT(probe, 0);
    EXPECT_TRUE(redPictureIs(hosttest::kScreenWidth, hosttest::kScreenHeight)) << "the run did not start fullscreen";
    EXPECT_EQ(xdotool("search --sync --name Frostvelline windowactivate --sync key alt+Return"), 0);
    EXPECT_TRUE(redPictureIs(960, 720));
    EXPECT_EQ(xdotool("search --sync --name Frostvelline windowsize %@ 640 480"), 0);
    EXPECT_TRUE(redPictureIs(640, 480));
    endProbe(probe);
    EXPECT_EQ(host::loadWindowSettings(settings), (host::WindowSettings{640, 480, false}));

    probe = startProbe("mode13; fill 4; key", environment);
    ASSERT_GT(probe, 0);
    EXPECT_TRUE(redPictureIs(640, 480)) << "the run did not open at the size it was left at";
    EXPECT_EQ(xdotool("search --sync --name Frostvelline windowactivate --sync"), 0);
    endProbe(probe);
}

// Samples the sound device played, as SDL's disk driver writes them: 16-bit, mono, 48000 Hz.
std::vector<std::int16_t> readHeard(const std::filesystem::path& file) {
    const std::string bytes = testsupport::readFile(file);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                               static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    return samples;
}

struct Burst {
    int soundingSamples = 0;
    int peak = 0;
};

// Stretches of sound, apart where a fifth of a second or more is silent: the tones have 300 ms
// of silence between them, and a device that ran dry for a moment on a loaded machine may
// leave a shorter gap inside one.
std::vector<Burst> burstsOf(const std::vector<std::int16_t>& samples) {
    constexpr int kSounding = 200;
    constexpr std::size_t kGapSamples = 9600;
    std::vector<Burst> bursts;
    std::size_t lastSounding = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int level = std::abs(static_cast<int>(samples[i]));
        if (level < kSounding) continue;
        if (bursts.empty() || i - lastSounding >= kGapSamples) bursts.emplace_back();
        ++bursts.back().soundingSamples;
        bursts.back().peak = std::max(bursts.back().peak, level);
        lastSounding = i;
    }
    return bursts;
}

TEST_F(WindowComforts, F9MutesAndF10SoftensWhatIsHeard) {
    // Each tone is 300 ms, 14400 samples, of a 10 kHz square wave: harsh, and so much softer filtered.
    const pid_t probe = startProbe(
        "key; tone 119 300; wait 300; print one; key; tone 119 300; wait 300; print two; "
        "key; tone 119 300; wait 300; print three; key; tone 119 300; wait 300; print four",
        {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + (folder_ / "heard.raw").string()});
    ASSERT_GT(probe, 0);
    const struct {
        const char* keys;
        const char* played;
    } steps[] = {{"a", "one"}, {"F10 b", "two"}, {"F10 F9 c", "three"}, {"F9 d", "four"}};
    for (const auto& step : steps) {
        EXPECT_EQ(xdotool(std::string("search --sync --name Frostvelline windowfocus --sync key ") + step.keys), 0);
        ASSERT_TRUE(outputHas(step.played)) << step.keys << ": " << testsupport::readFile(folder_ / "probe.out.err");
    }
    const std::optional<int> status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);

    // Plain, filtered, (muted: nothing), plain.
    const std::vector<Burst> bursts = burstsOf(readHeard(folder_ / "heard.raw"));
    std::string heard;
    for (const Burst& burst : bursts)
        heard += std::to_string(burst.soundingSamples) + " samples up to " + std::to_string(burst.peak) + "; ";
    ASSERT_EQ(bursts.size(), 3u) << heard;
    for (const Burst& burst : bursts) {
        EXPECT_GT(burst.soundingSamples, 13000);
        EXPECT_LT(burst.soundingSamples, 15500);
    }
    EXPECT_EQ(bursts[0].peak, 8000);
    EXPECT_LT(bursts[1].peak, 8000 * 6 / 10);
    EXPECT_EQ(bursts[2].peak, 8000);
}

TEST_F(WindowComforts, MachineTimeStandsStillWhileTheWindowIsMinimised) {
    startWindowManager();
    const pid_t probe = startProbe("mode13; fill 4; key; now; key; now");
    ASSERT_GT(probe, 0);
    ASSERT_TRUE(redPictureIs(960, 720)) << testsupport::readFile(folder_ / "probe.out.err");
    EXPECT_EQ(xdotool("search --sync --name Frostvelline windowactivate --sync key a"), 0);
    ASSERT_TRUE(outputHas("now "));
    EXPECT_EQ(xdotool("search --sync --name Frostvelline windowminimize --sync"), 0);
    // Minimised for two seconds of real time; the machine is to count none of them.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(xdotool("search --sync --name Frostvelline windowactivate --sync key b"), 0);
    const std::optional<int> status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status);
    unsigned long long before = 0, after = 0;
    ASSERT_EQ(std::sscanf(testsupport::readFile(folder_ / "probe.out").c_str(), "key 97 30\nnow %llu\nkey 98 48\nnow %llu",
                          &before, &after),
              2)
        << testsupport::readFile(folder_ / "probe.out");
    // What time passed was spent typing and switching the window, well under the two seconds.
    EXPECT_LT(after - before, machine::kTimerClocksPerSecond);
}

}  // namespace
