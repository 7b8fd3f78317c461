// The window's comforts under a virtual X server, with a window manager where they need one:
// Alt+Enter and the window's size remembered for the next run, F9 and F10 on what is heard,
// mute, filter, scaling and volume remembered for the next run, F1's keys in the title, and
// machine time standing still while the window is minimised.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host/sound_ring_player.h"
#include "host/window_settings.h"
#include "machine/machine_state.h"
#include "tests/host/sound_samples.h"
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
    EXPECT_EQ(toWindow("windowactivate --sync key alt+Return"), 0);
    EXPECT_TRUE(redPictureIs(hosttest::kScreenWidth, hosttest::kScreenHeight)) << "not fullscreen";
    endProbe(probe);
    EXPECT_EQ(host::loadWindowSettings(settings), (host::WindowSettings{960, 720, true}));

    // Fullscreen from the start; back in a window, of the size it had, then made smaller.
    probe = startProbe("mode13; fill 4; key", environment);
    ASSERT_GT(probe, 0);
    EXPECT_TRUE(redPictureIs(hosttest::kScreenWidth, hosttest::kScreenHeight)) << "the run did not start fullscreen";
    EXPECT_EQ(toWindow("windowactivate --sync key alt+Return"), 0);
    EXPECT_TRUE(redPictureIs(960, 720));
    EXPECT_EQ(toWindow("windowsize %@ 640 480"), 0);
    EXPECT_TRUE(redPictureIs(640, 480));
    endProbe(probe);
    EXPECT_EQ(host::loadWindowSettings(settings), (host::WindowSettings{640, 480, false}));

    probe = startProbe("mode13; fill 4; key", environment);
    ASSERT_GT(probe, 0);
    EXPECT_TRUE(redPictureIs(640, 480)) << "the run did not open at the size it was left at";
    EXPECT_EQ(toWindow("windowactivate --sync"), 0);
    endProbe(probe);
}

// Stretches of the recording made in machine time, from the first to the last sample that is not
// near silence, apart where 0.4 s or more is silent: the tones have 0.6 s between them.
std::vector<std::vector<std::int16_t>> burstsOf(const std::vector<std::int16_t>& samples) {
    constexpr int kSounding = 200;
    constexpr std::size_t kGapSamples = 19200;
    std::vector<std::vector<std::int16_t>> bursts;
    std::size_t first = 0, last = 0;
    bool inBurst = false;
    for (std::size_t i = 0; i <= samples.size(); ++i) {
        const bool sounding = i < samples.size() && std::abs(static_cast<int>(samples[i])) >= kSounding;
        if (inBurst && (i == samples.size() || (sounding && i - last >= kGapSamples))) {
            bursts.emplace_back(samples.begin() + static_cast<long>(first), samples.begin() + static_cast<long>(last) + 1);
            inBurst = false;
        }
        if (!sounding) continue;
        if (!inBurst) first = i;
        inBurst = true;
        last = i;
    }
    return bursts;
}

// A device that ran dry played silence in between; what is left is what it took from the game.
std::vector<std::int16_t> withoutSilence(std::vector<std::int16_t> samples) {
    std::erase(samples, std::int16_t{0});
    return samples;
}

// What SDL's disk sound driver wrote, without its silence. A loaded machine can keep the device
// dry for longer than the gaps between tones, so the tones are told apart by what they hold.
std::vector<std::int16_t> heardWithoutSilence(const std::filesystem::path& file) {
    return withoutSilence(hosttest::samplesOf(testsupport::readFile(file)));
}

// How much longer than the tone it took in the game a tone heard may be: the filter rings on a
// little each time the device ran dry in it. A quarter of a 300 ms tone.
constexpr double kRinging = 3600;

int peakOf(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// The level that one sample in ten of the sound exceeds. An underrun of the device inside a filtered
// tone restarts the filter from rest, whose first peaks run higher than the steady tone's, so the
// peak says little of the volume; this level, like the root mean square, hardly moves.
int loudLevelOf(std::vector<std::int16_t> samples) {
    std::vector<int> levels;
    for (std::int16_t s : samples)
        if (s != 0) levels.push_back(std::abs(static_cast<int>(s)));
    if (levels.empty()) return 0;
    const auto at = levels.begin() + static_cast<long>(levels.size() * 9 / 10);
    std::nth_element(levels.begin(), at, levels.end());
    return *at;
}

double rootMeanSquareOf(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (std::int16_t s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

std::string describe(const std::vector<std::vector<std::int16_t>>& bursts) {
    std::string text;
    for (const std::vector<std::int16_t>& burst : bursts)
        text += std::to_string(burst.size()) + " samples up to " + std::to_string(peakOf(burst)) + "; ";
    return text;
}

// What the listener hears of a tone with the gentle filter on, steps softer.
std::vector<std::int16_t> filteredAndSoftened(std::vector<std::int16_t> samples, int quieterSteps) {
    host::GentleFilter filter;
    host::applyGentleFilter(filter, samples.data(), samples.size(), true);
    for (std::int16_t& sample : samples) sample = static_cast<std::int16_t>(sample / (1 << quieterSteps));
    return samples;
}

// What the speaker played is the session's recording, made in machine time; what was heard is
// what SDL's disk sound driver wrote. However the device kept pace, the keys change only the
// second, and each tone heard is the tone played, as it was, softened or left out.
TEST_F(WindowComforts, F9MutesAndF10SoftensWhatIsHeard) {
    // Each tone is 300 ms of a 10 kHz square wave: harsh, and so much softer filtered.
    const pid_t probe = startProbe(
        "key; tone 119 300; wait 600; print one; key; tone 119 300; wait 600; print two; "
        "key; tone 119 300; wait 600; print three; key; tone 119 300; wait 600; print four",
        {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + (folder_ / "heard.raw").string(),
         "SKI_AUDIO=" + (folder_ / "played.wav").string()});
    ASSERT_GT(probe, 0);
    const struct {
        const char* keys;
        const char* played;
    } steps[] = {{"a", "one"}, {"F10 b", "two"}, {"F10 F9 c", "three"}, {"F9 d", "four"}};
    for (const auto& step : steps) {
        EXPECT_EQ(toWindow(std::string("windowfocus --sync key ") + step.keys), 0);
        ASSERT_TRUE(outputHas(step.played)) << step.keys << ": " << testsupport::readFile(folder_ / "probe.out.err");
    }
    const std::optional<int> status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);

    const std::vector<std::vector<std::int16_t>> played = burstsOf(hosttest::readWav(folder_ / "played.wav"));
    ASSERT_EQ(played.size(), 4u) << "the recording keeps every tone: " << describe(played);
    for (const std::vector<std::int16_t>& tone : played) {
        EXPECT_NEAR(static_cast<double>(tone.size()), 14400, 10);
        EXPECT_EQ(peakOf(tone), 8000);
    }
    // Plain, filtered, (muted: nothing), plain, in that order whatever the gaps.
    const std::vector<std::int16_t> heard = heardWithoutSilence(folder_ / "heard.raw");
    const std::vector<std::int16_t> first = withoutSilence(played[0]), last = withoutSilence(played[3]);
    ASSERT_GT(heard.size(), first.size() + last.size()) << "nothing heard but the plain tones";
    EXPECT_TRUE(std::equal(first.begin(), first.end(), heard.begin())) << "plain, as played";
    EXPECT_TRUE(std::equal(last.rbegin(), last.rend(), heard.rbegin())) << "plain again once unmuted";
    const std::vector<std::int16_t> softened(heard.begin() + static_cast<long>(first.size()),
                                             heard.end() - static_cast<long>(last.size()));
    EXPECT_NEAR(static_cast<double>(softened.size()), static_cast<double>(withoutSilence(filteredAndSoftened(played[1], 0)).size()),
                kRinging) << "one tone between, the muted one not heard";
    EXPECT_LT(peakOf(softened), peakOf(played[1]) * 7 / 10);
    EXPECT_LT(rootMeanSquareOf(softened), rootMeanSquareOf(played[1]) / 2);
}

int countOf(const Screen& screen, testsupport::Rgb colour) {
    return static_cast<int>(std::count(screen.pixels.begin(), screen.pixels.end(), colour));
}

TEST_F(WindowComforts, MuteFilterScalingAndVolumeChosenInOneRunAreInForceInTheNext) {
    const std::string config = "XDG_CONFIG_HOME=" + (folder_ / "config").string();
    const std::filesystem::path settings = folder_ / "config" / "frostvelline" / "window.conf";
    // One white pixel on red: crisp scaling keeps it a solid block, smooth blurs it.
    pid_t probe = startProbe("mode13; fill 4; pixel 0 0 15; key", {config});
    ASSERT_GT(probe, 0);
    const std::optional<Screen> crisp = screenShowing(egaColour(4));
    if (!crisp) kill(probe, SIGKILL);
    ASSERT_TRUE(crisp) << testsupport::readFile(folder_ / "probe.out.err");
    // Smooth, filtered, two steps softer and muted; F8 and F7 again leave the volume as it was.
    EXPECT_EQ(toWindow("windowfocus --sync key F11 F10 F7 F7 F7 F8 F9 x"), 0);
    std::optional<int> status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << testsupport::readFile(folder_ / "probe.out.err");
    EXPECT_EQ(host::loadWindowSettings(settings),
              (host::WindowSettings{.muted = true, .filtered = true, .smooth = true, .volume = 3}))
        << testsupport::readFile(settings);

    // The next run: smooth from the start, muted for the first tone; F9 brings the second,
    // filtered and a quarter as loud.
    probe = startProbe(
        "mode13; fill 4; pixel 0 0 15; key; tone 119 300; wait 600; print one; key; tone 119 300; wait 600; print two",
        {config, "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + (folder_ / "heard.raw").string(),
         "SKI_AUDIO=" + (folder_ / "played.wav").string()});
    ASSERT_GT(probe, 0);
    const std::optional<Screen> smooth = screenShowing(egaColour(4));
    if (!smooth) kill(probe, SIGKILL);
    ASSERT_TRUE(smooth) << testsupport::readFile(folder_ / "probe.out.err");
    EXPECT_NE(smooth->pixels, crisp->pixels) << "the run started with crisp scaling";
    EXPECT_LT(countOf(*smooth, egaColour(15)), countOf(*crisp, egaColour(15)));
    EXPECT_EQ(toWindow("windowfocus --sync key a"), 0);
    ASSERT_TRUE(outputHas("one")) << testsupport::readFile(folder_ / "probe.out.err");
    EXPECT_EQ(xdotool("key F9 b"), 0);
    status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << testsupport::readFile(folder_ / "probe.out.err");

    const std::vector<std::vector<std::int16_t>> played = burstsOf(hosttest::readWav(folder_ / "played.wav"));
    ASSERT_EQ(played.size(), 2u) << describe(played);
    const std::vector<std::int16_t> heard = heardWithoutSilence(folder_ / "heard.raw");
    const std::vector<std::int16_t> expected = withoutSilence(filteredAndSoftened(played[1], 2));
    EXPECT_NEAR(static_cast<double>(heard.size()), static_cast<double>(expected.size()), kRinging)
        << "the first tone is muted";
    EXPECT_NEAR(loudLevelOf(heard), loudLevelOf(expected), loudLevelOf(expected) / 20);
    EXPECT_NEAR(rootMeanSquareOf(heard), rootMeanSquareOf(expected), rootMeanSquareOf(expected) / 20);
    EXPECT_EQ(host::loadWindowSettings(settings), (host::WindowSettings{.filtered = true, .smooth = true, .volume = 3}));
}

TEST_F(WindowComforts, F1ShowsTheWindowsKeysInItsTitleAndNoneOfThemReachesTheProgram) {
    const pid_t probe = startProbe("mode13; fill 4; key", {"XDG_CONFIG_HOME=" + (folder_ / "config").string()});
    ASSERT_GT(probe, 0);
    const bool shown = screenShowing(egaColour(4)).has_value();
    if (!shown) kill(probe, SIGKILL);
    ASSERT_TRUE(shown) << testsupport::readFile(folder_ / "probe.out.err");
    const std::string id = windowId();
    // The title as it stands once the window has taken the keys.
    const auto titleHas = [&](const std::string& wanted) {
        return untilTrue([&] { return windowName(id).find(wanted) != std::string::npos; });
    };
    EXPECT_TRUE(titleHas("Frostvelline 3.3 (F1: the window's keys)")) << windowName(id);
    EXPECT_EQ(xdotool("windowfocus --sync " + id + " key F1"), 0);
    EXPECT_TRUE(titleHas("F7/F8 volume 5 of 5, F9 sound on, F10 filter off, F11 crisp")) << windowName(id);
    // F8 at full volume leaves it there.
    EXPECT_EQ(xdotool("key F8 F7 F7 F9 F11"), 0);
    EXPECT_TRUE(titleHas("F7/F8 volume 3 of 5, F9 sound off, F10 filter off, F11 smooth")) << windowName(id);
    EXPECT_EQ(xdotool("key F1"), 0);
    EXPECT_TRUE(titleHas("Frostvelline 3.3 (F1: the window's keys)")) << windowName(id);
    EXPECT_EQ(xdotool("key x"), 0);
    const std::optional<int> status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status);
    EXPECT_EQ(testsupport::readFile(folder_ / "probe.out"), "key 120 45\n") << "a window key reached the program";
}

TEST_F(WindowComforts, MachineTimeStandsStillWhileTheWindowIsMinimised) {
    startWindowManager();
    const pid_t probe = startProbe("mode13; fill 4; key; now; key; now");
    ASSERT_GT(probe, 0);
    ASSERT_TRUE(redPictureIs(960, 720)) << testsupport::readFile(folder_ / "probe.out.err");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(toWindow("windowactivate --sync key a"), 0);
    ASSERT_TRUE(outputHas("now "));
    EXPECT_EQ(toWindow("windowminimize --sync"), 0);
    // Minimised for a stretch of real time; the machine is to count none of it.
    constexpr auto kMinimised = std::chrono::seconds(3);
    std::this_thread::sleep_for(kMinimised);
    // Minimised, it is not mapped: found by its name alone.
    EXPECT_EQ(xdotool("search --sync --name Frostvelline windowactivate --sync key b"), 0);
    const std::optional<int> status = hosttest::waitForExit(probe);
    ASSERT_TRUE(status);
    const std::chrono::duration<double> realTime = std::chrono::steady_clock::now() - started;
    unsigned long long before = 0, after = 0;
    ASSERT_EQ(std::sscanf(testsupport::readFile(folder_ / "probe.out").c_str(), "key 97 30\nnow %llu\nkey 98 48\nnow %llu",
                          &before, &after),
              2)
        << testsupport::readFile(folder_ / "probe.out");
    // Between its two readings the machine counted at most the real time around them less the
    // time minimised; what it did count of that went by while the window went down and came up,
    // which may take a while on a loaded machine, but not half of it.
    const double machineSeconds = static_cast<double>(after - before) / machine::kTimerClocksPerSecond;
    const double minimisedSeconds = std::chrono::duration<double>(kMinimised).count();
    EXPECT_LT(machineSeconds, realTime.count() - minimisedSeconds / 2)
        << "the real time around the readings was " << realTime.count() << " s";
}

}  // namespace
