// Display modes, clearing and filled boxes: the memory they leave in each graphics mode.
#include <gtest/gtest.h>

#include <algorithm>

#include "console_fixture.h"
#include "machine/bios.h"
#include "machine/vga.h"
#include "tests/support/run_time_errors.h"

namespace {

using consoletest::pixelAt;
using testsupport::errorNumberOf;

using DisplayTest = consoletest::ConsoleTest;

// One pixel the way a program writes it through the adapter: write mode 2 under a bit mask.
void adapterPixel(machine::VgaState& vga, int bytesPerRow, int x, int y, int colour) {
    // Each register takes two writes, its index to 0x3CE and then its value to 0x3CF. Register 5
    // selects the write mode and register 8 holds the bit mask, which leaves one pixel of the byte
    // open to change.
    machine::portWrite(vga, 0x3CE, 5);
    machine::portWrite(vga, 0x3CF, 2);
    machine::portWrite(vga, 0x3CE, 8);
    machine::portWrite(vga, 0x3CF, static_cast<std::uint8_t>(0x80 >> (x % 8)));
    const auto offset = static_cast<std::uint32_t>(y * bytesPerRow + x / 8);
    // The value is ignored, but the read loads the latches, from which the masked-out bits are
    // written back. Without it the seven neighbouring pixels would take whatever an earlier read
    // had left there.
    machine::videoRead(vga, offset);
    // In write mode 2 the low four bits of the value are the colour, one for each plane.
    machine::videoWrite(vga, offset, static_cast<std::uint8_t>(colour));
}

TEST_F(DisplayTest, ModeNumbersChooseTheBiosModes) {
    // Mode 0 comes last because the check after the loop prints a character and looks for it in
    // the text screen.
    const struct {
        int mode;
        std::uint8_t biosMode;
    } cases[] = {{9, 0x10}, {7, 0x0D}, {12, 0x12}, {13, 0x13}, {0, 0x03}};
    for (const auto& c : cases) {
        // Cursor and colour are moved off their defaults before every switch, so the home position
        // seen afterwards must come from the mode change.
        con.setCursor(5, 7);
        con.setTextColour(3, {});
        con.setDisplayMode(c.mode);
        EXPECT_EQ(pc.bios.videoMode, c.biosMode) << c.mode;
        EXPECT_EQ(con.cursorRow(), 1);
        EXPECT_EQ(con.cursorColumn(), 1);
    }
    // Text colour 15 again: bright white on black.
    con.printText("A", false);
    EXPECT_EQ(pc.bios.text[0][0].attribute, 0x0F);
}

TEST_F(DisplayTest, OtherModeNumbersAreIllegalAndChangeNothing) {
    con.setDisplayMode(9);
    // 0x10 is the BIOS's own number for mode 9, but not a number a program may pass.
    for (const int mode : {1, 2, 3, 8, 10, 14, -1, 0x10}) {
        EXPECT_EQ(errorNumberOf([&] { con.setDisplayMode(mode); }), 5) << mode;
        EXPECT_EQ(pc.bios.videoMode, 0x10);
    }
}

TEST_F(DisplayTest, TheBoxOnePixelBeyondTheScreenFillsExactlyTheScreen) {
    con.setDisplayMode(9);
    // Corners belong to the box, so this one takes in column 640 and row 350, one beyond the
    // screen each way. Unclamped, column 640 would spill into the next row's first byte.
    con.fillBox(0, 0, 640, 350, 7);
    constexpr int kScreenBytes = 80 * 350;
    for (int plane = 0; plane < 4; ++plane) {
        // Colour 7 is 0111: planes 0 to 2 are filled and plane 3 stays empty.
        const std::uint8_t expected = plane < 3 ? 0xFF : 0x00;
        const auto* bytes = pc.vga.planes[plane];
        EXPECT_TRUE(std::all_of(bytes, bytes + kScreenBytes, [=](std::uint8_t b) { return b == expected; })) << plane;
        EXPECT_TRUE(std::all_of(bytes + kScreenBytes, bytes + machine::kPlaneBytes, [](std::uint8_t b) { return b == 0; }))
            << "memory past the screen, plane " << plane;
    }
}

TEST_F(DisplayTest, CornersInEitherOrderFillTheSamePixels) {
    con.setDisplayMode(9);
    con.fillBox(208, 0, 445, 319, 5);
    const auto first = consoletest::planesOf(pc);
    // The screen must be cleared in between, or the second box could draw nothing and still match
    // the first picture.
    con.clearScreen();
    con.fillBox(445, 319, 208, 0, 5);
    EXPECT_TRUE(consoletest::samePlanes(pc, *first));

    // Pairs on either side of the corners: 208 and 445 are filled, 207 and 446 are not, and row
    // 319 is the last one.
    const struct {
        int x, y, colour;
    } edges[] = {{208, 0, 5}, {207, 0, 0}, {445, 319, 5}, {446, 319, 0}, {445, 320, 0}, {300, 100, 5}};
    for (const auto& e : edges) EXPECT_EQ(pixelAt(pc, e.x, e.y), e.colour) << e.x << "," << e.y;
}

TEST_F(DisplayTest, BoxesAreClampedOrLeftOut) {
    // Merely clamping both corners would not do: a box from x -50 to -1 would become a filled
    // column 0. Boxes wholly off the screen therefore expect a right edge of -1, which no pixel
    // can satisfy.
    const struct {
        float x1, y1, x2, y2;
        int left, top, right, bottom;  // the pixels filled; right < left when none
    } cases[] = {
        {-50, -20, -1, 100, 0, 0, -1, -1},      // wholly left of the screen
        {10, -30, 40, -1, 0, 0, -1, -1},        // wholly above
        {640, 0, 700, 10, 0, 0, -1, -1},        // wholly right
        {5, 350, 9, 360, 0, 0, -1, -1},         // wholly below
        {-10, -10, 3, 2, 0, 0, 3, 2},           // reaches in from the top left
        {630, 340, 40000, 1e9f, 630, 340, 639, 349},  // far beyond 16 bits still clamps
        {10.5f, 20, 11.5f, 20, 10, 20, 12, 20},  // singles round halves to even
        {3, 7, 10, 7, 3, 7, 10, 7},              // shares its edge bytes with its neighbours
    };
    con.setDisplayMode(9);
    for (const auto& c : cases) {
        con.clearScreen();
        con.fillBox(c.x1, c.y1, c.x2, c.y2, 14);
        int wrong = 0;
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) {
                const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                wrong += pixelAt(pc, x, y) != (inside ? 14 : 0);
            }
        }
        EXPECT_EQ(wrong, 0) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST_F(DisplayTest, BoxesGiveTheMemoryThatAdapterWritesGive) {
    const struct {
        int mode;
        std::uint8_t biosMode;
        int width, height, bytesPerRow;
    } modes[] = {{7, 0x0D, 320, 200, 40}, {9, 0x10, 640, 350, 80}, {12, 0x12, 640, 480, 80}};
    // The boxes are drawn on top of each other, in the same order on both machines. They are sized
    // for the tallest screen, so in mode 7 the last one is cut to columns 0 to 319 and rows 100 to
    // 199.
    const struct {
        int x1, y1, x2, y2, colour;
    } boxes[] = {{3, 2, 300, 150, 9}, {0, 190, 319, 199, 6}, {17, 40, 17, 44, 15}, {-5, 100, 600, 479, 3}};
    for (const auto& m : modes) {
        // A second machine, set up through the BIOS call alone and painted pixel by pixel, gives
        // the expected memory without using the console.
        auto reference = std::make_unique<machine::MachineState>();
        machine::biosSetMode(*reference, m.biosMode);
        con.setDisplayMode(m.mode);
        for (const auto& b : boxes) {
            con.fillBox(static_cast<float>(b.x1), static_cast<float>(b.y1), static_cast<float>(b.x2),
                        static_cast<float>(b.y2), b.colour);
            // The adapter helper does no clipping, so the loops must keep to the screen; a pixel
            // past the right edge would land in the next row.
            for (int y = std::max(b.y1, 0); y <= std::min(b.y2, m.height - 1); ++y) {
                for (int x = std::max(b.x1, 0); x <= std::min(b.x2, m.width - 1); ++x) {
                    adapterPixel(reference->vga, m.bytesPerRow, x, y, b.colour);
                }
            }
        }
        // Whole planes are compared, so anything written past the visible rows fails as well.
        EXPECT_TRUE(consoletest::samePlanes(pc, *reference)) << "mode " << m.mode;
    }
}

TEST_F(DisplayTest, BoxesInThe256ColourModeGoThroughTheAdapter) {
    con.setDisplayMode(13);
    con.fillBox(10, 5, 12, 6, 200);
    for (int y = 4; y <= 7; ++y) {
        // The area read is one pixel larger than the box on each side. Reads go through the
        // adapter because pixelAt would look for a colour spread over four planes, while here each
        // pixel is a byte of its own, at y * 320 + x.
        for (int x = 9; x <= 13; ++x) {
            const bool inside = x >= 10 && x <= 12 && y >= 5 && y <= 6;
            EXPECT_EQ(machine::videoRead(pc.vga, static_cast<std::uint32_t>(y * 320 + x)), inside ? 200 : 0)
                << x << "," << y;
        }
    }
}

TEST_F(DisplayTest, TheTextScreenHasNoPixelsToFill) {
    // No mode is set first, so the call meets the text screen the session starts in.
    EXPECT_EQ(errorNumberOf([&] { con.fillBox(0, 0, 10, 10, 7); }), 5);
}

TEST_F(DisplayTest, ClearingKeepsThePaletteAndHomesTheCursor) {
    con.setDisplayMode(9);
    con.setTextColour(15, 1);  // colour 0 now shows display colour 1
    con.fillBox(0, 0, 639, 349, 12);
    con.setCursor(20, 30);
    con.clearScreen();
    EXPECT_EQ(pc.vga.attribute[0], 1);
    // The range runs through all four planes as one block of memory, to the end of the last, not
    // just over the visible rows.
    EXPECT_TRUE(std::all_of(&pc.vga.planes[0][0], &pc.vga.planes[3][machine::kPlaneBytes - 1] + 1,
                            [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(con.cursorRow(), 1);
    EXPECT_EQ(con.cursorColumn(), 1);
    // The console counts rows and columns from 1 and the BIOS from 0; both records of the cursor
    // must go home.
    EXPECT_EQ(pc.bios.cursorRow, 0);
    EXPECT_EQ(pc.bios.cursorColumn, 0);

    con.setDisplayMode(0);
    con.printText("Hello", false);
    con.clearScreen();
    EXPECT_EQ(textRow(1), "");
}

TEST_F(DisplayTest, TheEndReturnsToTheStartModeOnlyWhenItWasLeft) {
    con.printText("stays", false);
    // The mode was never changed, so the text has to survive; setting the mode again regardless
    // would wipe it.
    con.restoreStartDisplayMode();
    EXPECT_EQ(textRow(1), "stays");

    con.setDisplayMode(9);
    con.restoreStartDisplayMode();
    EXPECT_EQ(pc.bios.videoMode, 0x03);
    EXPECT_EQ(con.cursorRow(), 1);
}

}  // namespace
