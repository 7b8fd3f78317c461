// A program of the project draws and prints in the game's 640x350 mode, headless, and a snap
// shows exactly those pixels: boxes in their colours, text from the 8x14 font in its cells.
#include <gtest/gtest.h>

#include <string>

#include "machine/bios_font.h"
#include "tests/support/png_image.h"
#include "tests/support/run_program.h"

namespace {

using testsupport::egaColour;

TEST(Snapshot, ShowsExactlyWhatAProgramDrewAndPrintedInTheGamesMode) {
    const auto folder = testsupport::freshFolder("program_snapshot_mode9");
    const testsupport::ProgramRun run = testsupport::runHeadless(
        CONTROL_PROBE, folder, "50 snap shot.png\n", {},
        {"mode 9; box 120 60 100 50 7; box 630 340 700 400 12; cursor 3 5; print Hi; wait 100"});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const testsupport::PngImage shot = testsupport::readPng(folder / "shot.png");
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 350);

    const std::string text = "Hi";
    int wrong = 0;
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            int colour = 0;
            if (x >= 100 && x <= 120 && y >= 50 && y <= 60) colour = 7;
            if (x >= 630 && y >= 340) colour = 12;  // clamped to the screen
            // Row 3, column 5 begins at (32, 28); cells are 8x14.
            const int column = (x - 32) / 8;
            if (x >= 32 && column < static_cast<int>(text.size()) && y >= 28 && y < 42) {
                const std::uint8_t bits = machine::kFont8x14[static_cast<unsigned char>(text[column])][y - 28];
                colour = (bits >> (7 - (x - 32) % 8)) & 1 ? 15 : 0;
            }
            if (!(shot.at(x, y) == egaColour(colour)) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is not colour " << colour;
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
