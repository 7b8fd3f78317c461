// The tunes of builds 1 and 2 as SKI_AUDIO records them, held against their note lists: every
// tone's pitch and length exact to a tick, the gaps between silent, then the pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/viewer/gif_fixtures.h"
#include "tests/viewer_program/speaker_capture.h"

namespace {

namespace fs = std::filesystem;
using viewertest::kClocksPerSecond;
using viewertest::kEngineTickClocks;
using viewertest::Sound;

struct TuneNote {
    int hz = 0;
    int length = 0;  // 1 whole, 4 quarter, ...
};

// Tone and gap in engine ticks of a note of each length at tempo 120, normal articulation.
struct LengthTicks {
    int length, tone, gap;
};
constexpr LengthTicks kLengthTicks[] = {{1, 1050, 150}, {2, 525, 75}, {3, 348, 49},  {4, 262, 37},
                                        {6, 174, 24},   {8, 130, 18}, {10, 105, 15}, {14, 73, 10}};

std::vector<Sound> soundsOf(const std::vector<TuneNote>& notes) {
    std::vector<Sound> sounds;
    for (const TuneNote& note : notes) {
        const auto ticks = std::find_if(std::begin(kLengthTicks), std::end(kLengthTicks),
                                        [&](const LengthTicks& t) { return t.length == note.length; });
        sounds.push_back({static_cast<int>(kClocksPerSecond) / note.hz, ticks->tone, true});
        sounds.push_back({0, ticks->gap, false});
    }
    return sounds;
}

// Octave 3's C, E, F; octave 4's C, E, F, G.
constexpr int kC3 = 523, kE3 = 659, kF3 = 699, kC4 = 1047, kE4 = 1319, kF4 = 1397, kG4 = 1568;

const std::vector<TuneNote> kBuild1Tune = {
    {kC3, 14}, {kC3, 14}, {kC3, 14}, {kC3, 14}, {kE3, 10}, {kF3, 4},  // "<L14CCCC L10EL4F"
    {kC3, 14}, {kC3, 14}, {kC3, 14}, {kC3, 14}, {kE3, 10}, {kF3, 4},  // "L14CCCC L10EL4F"
    {kC3, 14}, {kC3, 14}, {kC3, 14}, {kC3, 14}, {kE3, 10}, {kF3, 4},  // "L14CCCC L10EL4F"
    {kF4, 14}, {kF4, 8},  {kE4, 6},  {kC4, 3},                        // ">L14FL8F L6E L3C"
    {kF4, 14}, {kF4, 8},  {kE4, 6},  {kC4, 3},                        // "L14FL8F L6E L3C"
    {kF4, 14}, {kF4, 14}, {kG4, 6},  {kF4, 8},  {kE4, 8},  {kC4, 2},  // "L14FF L6G L8FEL2C"
};

// "<<<L2G>L2CL1F >L8ABL4>C  L4<<<<F": G1, C2, F2, A3, B3, C4, F0.
const std::vector<TuneNote> kBuild2Tune = {{196, 2}, {262, 2}, {349, 1}, {880, 8}, {988, 8}, {kC4, 4}, {87, 4}};

// 40 x 20 pixels of two colours.
std::string smallPicture() {
    viewertest::Picture picture;
    picture.width = 40;
    picture.height = 20;
    picture.bits = 1;
    for (int i = 0; i < 40 * 20; ++i) picture.pixels.push_back(static_cast<std::uint8_t>(i % 3 == 0));
    return viewertest::encodeWithGiflib(picture);
}

fs::path pictureFolder(const std::string& name) {
    const fs::path folder = testsupport::freshFolder("viewer_tune_" + name);
    std::ofstream(folder / "PIC.GIF", std::ios::binary) << smallPicture();
    return folder;
}

// The pause after the last string: 2 seconds, 36 BIOS ticks from the tick running when it began.
void expectTwoSecondPauseAfter(std::uint64_t returnClocks, std::size_t endSample) {
    const std::uint64_t biosTick = 5 * kClocksPerSecond / 91;
    EXPECT_GE(endSample + 1, viewertest::firstSampleFrom(returnClocks + 35 * biosTick));
    EXPECT_LE(endSample, viewertest::firstSampleFrom(returnClocks + 36 * biosTick + biosTick / 91) + 1);
}

TEST(ViewerTune, Build1PlaysItsSixStringsAfterThePictureOrTheFailureText) {
    const struct {
        const char* picture;
        const char* screenText;  // at 3 s, in the middle of the tune
    } cases[] = {{"pic", "graphics 13\n"}, {"missing", "Error: 1\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const fs::path folder = pictureFolder(std::string("build1_") + c.picture);
        const testsupport::ProgramRun run = testsupport::runHeadless(
            fs::path(FROST_GAME_DIR) / "tlvkop", folder, "3000 text screen.txt\n", {{"SKI_AUDIO", "tune.wav"}},
            {c.picture});
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(testsupport::readFile(folder / "screen.txt").substr(0, std::string(c.screenText).size()),
                  c.screenText);

        const std::vector<std::int16_t> samples = viewertest::readRecording(folder / "tune.wav");
        const std::vector<Sound> sounds = soundsOf(kBuild1Tune);
        const viewertest::TuneHeard heard = viewertest::expectTune(samples, 0, sounds, samples.size());
        EXPECT_LT(heard.startClocks, 2 * kEngineTickClocks);  // right after the picture
        expectTwoSecondPauseAfter(viewertest::lastStringReturnClocks(heard, sounds), samples.size());
    }
}

TEST(ViewerTune, Build2PlaysItsOneStringTheSameEachTimeTheGameStartsIt) {
    const fs::path folder = pictureFolder("build2_twice");
    const char* path = std::getenv("PATH");
    const std::map<std::string, std::string> environment = {
        {"SKI_AUDIO", "tune.wav"}, {"PATH", std::string(FROST_GAME_DIR) + ":" + (path ? path : "")}};
    const testsupport::ProgramRun run =
        testsupport::runHeadless(VIEWER_CALLER, folder, "", environment, {"TLVKOPa", "pic"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError, "");

    const std::vector<std::int16_t> samples = viewertest::readRecording(folder / "tune.wav");
    const std::vector<Sound> sounds = soundsOf(kBuild2Tune);
    // The second viewer starts with octave 4 and length 4 again, once the first one's pause is over.
    const viewertest::TuneHeard first = viewertest::expectTune(samples, 0, sounds, 0);
    const std::size_t firstEndSample = viewertest::firstSampleFrom(first.endClocks);
    const viewertest::TuneHeard second = viewertest::expectTune(samples, firstEndSample, sounds, samples.size());
    const std::uint64_t secondViewerStart = second.startClocks - kEngineTickClocks;
    expectTwoSecondPauseAfter(viewertest::lastStringReturnClocks(first, sounds),
                              viewertest::firstSampleFrom(secondViewerStart));
}

}  // namespace
