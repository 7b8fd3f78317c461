// The viewer programs run headless as a player or the game starts them: the command line, the
// failure text, the pause and the key that ends it, the display selectors, the caller's screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/png_image.h"
#include "tests/support/run_program.h"
#include "tests/viewer/gif_fixtures.h"
#include "tests/viewer_program/speaker_capture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Rgb;

const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};

fs::path shippedViewer(const char* name) { return fs::path(FROST_GAME_DIR) / name; }
fs::path selectorViewer(int selector) {
    return fs::path(VIEWER_SELECTOR_BUILDS) / ("viewer_selector_" + std::to_string(selector));
}

// The first machine clock of BIOS tick k: 91 ticks are 5 seconds.
std::uint64_t biosTickClocks(std::uint64_t k) { return (k * 5 * viewertest::kClocksPerSecond + 90) / 91; }

// 40 x 20 pixels of 16 colours: the left half white (colour 1), the right half black.
std::string halfWhitePicture() {
    viewertest::Picture picture;
    picture.width = 40;
    picture.height = 20;
    picture.bits = 4;
    picture.palette.assign(3 * 16, 0);
    picture.palette[3] = picture.palette[4] = picture.palette[5] = 255;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(x < 20 ? 1 : 0);
    return viewertest::encodeWithGiflib(picture);
}

class ViewerProgramTest : public testing::Test {
protected:
    // A folder of its own for each run, holding the picture as "Pic.GIF" and "Two Words.gif".
    fs::path freshRunFolder() {
        const fs::path folder = testsupport::freshTestFolder(std::string("-").append(std::to_string(runs_++)));
        const std::string gif = halfWhitePicture();
        for (const char* name : {"Pic.GIF", "Two Words.gif"}) std::ofstream(folder / name, std::ios::binary) << gif;
        return folder;
    }

    // The picture as the snapshot shows it at the top left, at 1:1.
    static void expectPictureAtTopLeft(const testsupport::PngImage& screen) {
        const struct {
            int x, y;
            Rgb colour;
        } points[] = {{0, 0, kWhite}, {19, 19, kWhite}, {20, 0, kBlack}, {39, 19, kBlack}, {0, 20, kBlack}};
        for (const auto& p : points) EXPECT_EQ(screen.at(p.x, p.y), p.colour) << p.x << "," << p.y;
    }

private:
    int runs_ = 0;
};

TEST_F(ViewerProgramTest, TheWholeCommandLineIsOnePictureName) {
    const struct {
        std::vector<std::string> arguments;
        bool shown;
    } cases[] = {
        {{"pic"}, true},              // upper-cased, ".GIF" added, found whatever its letter case
        {{"PIC.GIF"}, true},
        {{"   pic  "}, true},         // blanks trimmed
        {{"pic\rjunk"}, true},        // cut at the carriage return
        {{"two", "words"}, true},     // two words are one name with its blank
        {{"pic", "extra"}, false},    // so an option makes a name that does not exist
        {{"nothere"}, false},
    };
    for (const auto& c : cases) {
        const std::string shown = testing::PrintToString(c.arguments);
        const fs::path folder = freshRunFolder();
        const testsupport::ProgramRun run = testsupport::runHeadless(
            shippedViewer("tlvkopb"), folder, "1000 text screen.txt\n1000 snap screen.png\n", {}, c.arguments);
        EXPECT_EQ(run.exitStatus, 0) << shown;
        EXPECT_EQ(run.standardError, "") << shown;
        const std::string text = testsupport::readFile(folder / "screen.txt");
        if (c.shown) {
            EXPECT_EQ(text, "graphics 13\n") << shown;
            expectPictureAtTopLeft(testsupport::readPng(folder / "screen.png"));
            EXPECT_EQ(run.standardOutput, "") << shown;  // the end put back the cleared text screen
        } else {
            // "Error:", the number with its sign blank, at the top left of the text screen.
            EXPECT_EQ(text.substr(0, text.find('\n')), "Error: 1") << shown;
            EXPECT_EQ(run.standardOutput, "Error: 1\n") << shown;
        }
    }
}

TEST_F(ViewerProgramTest, AnEmptyOrBlankCommandLineEndsAtOnce) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"   "}, {" ", " "}}) {
        const std::string shown = testing::PrintToString(arguments);
        const fs::path folder = freshRunFolder();
        std::ofstream(folder / ".GIF", std::ios::binary) << halfWhitePicture();  // what an empty name would open
        const testsupport::ProgramRun run = testsupport::runHeadless(shippedViewer("tlvkop"), folder, "",
                                                                     {{"SKI_AUDIO", "sound.wav"}}, arguments);
        EXPECT_EQ(run.exitStatus, 0) << shown;
        EXPECT_EQ(run.standardOutput, "") << shown;
        // No machine time passed: no tune and no pause.
        EXPECT_TRUE(viewertest::readRecording(folder / "sound.wav").empty()) << shown;
    }
}

TEST_F(ViewerProgramTest, AViewerAloneWithoutWhatOpensItsWindowSaysSoAndEnds) {
    const fs::path folder = freshRunFolder();
    fs::copy_file(shippedViewer("tlvkop"), folder / "tlvkop");
    // The display is never reached: what opens the window is looked for first.
    const testsupport::ProgramRun run = testsupport::runHeadless(
        folder / "tlvkop", folder, "", {{"SKI_HEADLESS", "0"}, {"DISPLAY", ":4242"}}, {"Pic.GIF"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_NE(run.standardError.find("tlvkop: cannot open a window"), std::string::npos) << run.standardError;
    EXPECT_NE(run.standardError.find(VIEWER_WINDOW_NEEDS), std::string::npos) << run.standardError;
}

TEST_F(ViewerProgramTest, BuildsWithoutATunePauseInSilenceUntilTheirTimeOrAKey) {
    const struct {
        const char* viewer;
        std::string script;
        std::uint64_t endClocks;
    } cases[] = {
        {"tlvkopb", "", biosTickClocks(91)},  // 5 s: 18 x 5 + 1 ticks
        {"tlvkopc", "", biosTickClocks(55)},  // 3 s: 18 x 3 + 1 ticks
        {"tlvkopb", "1000 type x\n", viewertest::kClocksPerSecond},
        {"tlvkopc", "2500 key Esc\n", viewertest::kClocksPerSecond * 5 / 2},
    };
    for (const bool pictureFound : {true, false}) {
        for (const auto& c : cases) {
            const std::string shown = std::string(c.viewer) + " " + c.script + (pictureFound ? "" : " missing");
            const fs::path folder = freshRunFolder();
            const testsupport::ProgramRun run =
                testsupport::runHeadless(shippedViewer(c.viewer), folder, c.script, {{"SKI_AUDIO", "sound.wav"}},
                                         {pictureFound ? "pic" : "gone"});
            EXPECT_EQ(run.exitStatus, 0) << shown;
            const std::vector<std::int16_t> samples = viewertest::readRecording(folder / "sound.wav");
            const auto endSample = static_cast<double>(viewertest::firstSampleFrom(c.endClocks));
            EXPECT_NEAR(static_cast<double>(samples.size()), endSample, 1) << shown;
            EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; })) << shown;
        }
    }
}

TEST_F(ViewerProgramTest, EveryDisplaySelectorShowsThePictureInItsMode) {
    const struct {
        fs::path viewer;
        int width, height;
    } cases[] = {
        {shippedViewer("tlvkopb"), 320, 200},  // selector "1", as shipped
        {selectorViewer(2), 360, 480},
        {selectorViewer(3), 640, 480},
        {selectorViewer(4), 320, 200},
        {selectorViewer(5), 640, 350},
    };
    for (const auto& c : cases) {
        const fs::path folder = freshRunFolder();
        const testsupport::ProgramRun run =
            testsupport::runHeadless(c.viewer, folder, "500 snap screen.png\n", {}, {"pic"});
        EXPECT_EQ(run.exitStatus, 0) << c.viewer;
        EXPECT_EQ(run.standardOutput, "") << c.viewer;
        const testsupport::PngImage screen = testsupport::readPng(folder / "screen.png");
        ASSERT_EQ(screen.width, c.width) << c.viewer;
        ASSERT_EQ(screen.height, c.height) << c.viewer;
        SCOPED_TRACE(c.viewer);
        expectPictureAtTopLeft(screen);
    }
}

TEST_F(ViewerProgramTest, TheCallersScreenShowsThePictureAndComesBackInItsModeCleared) {
    const fs::path folder = freshRunFolder();
    const char* path = std::getenv("PATH");
    // The caller names the viewer as the game does, letter case and all.
    const testsupport::ProgramRun run = testsupport::runHeadless(
        VIEWER_CALLER, folder, "1000 snap during.png\n6000 snap between.png\n10500 snap after.png\n",
        {{"PATH", std::string(FROST_GAME_DIR) + ":" + (path ? path : "")}}, {"TLVKopb", "pic"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError, "");
    for (const char* during : {"during.png", "between.png"}) {
        const testsupport::PngImage screen = testsupport::readPng(folder / during);
        ASSERT_EQ(screen.width, 320) << during;
        ASSERT_EQ(screen.height, 200) << during;
        SCOPED_TRACE(during);
        expectPictureAtTopLeft(screen);
    }
    const testsupport::PngImage after = testsupport::readPng(folder / "after.png");
    ASSERT_EQ(after.width, 640);
    ASSERT_EQ(after.height, 350);
    EXPECT_TRUE(std::all_of(after.pixels.begin(), after.pixels.end(), [](Rgb p) { return p == kBlack; }));
}

}  // namespace
