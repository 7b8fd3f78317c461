// What the monitor shows: frame size per mode, the default colours, the 360x480 mode, text cells.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "machine/bios.h"
#include "machine/bios_font.h"
#include "machine/scanout.h"
#include "machine/vga.h"

namespace machine {
namespace {

// Each test puts the machine into a video mode with biosSetMode, fills display memory or the BIOS
// text grid, and compares the Frame that scanOut builds with the expected size and colours. The
// mode has to be set before anything is painted, because a successful mode set clears memory, text
// and cursor. A Frame is a snapshot, so tests that change a register afterwards scan again. The
// fixture gives every test its own MachineState, and pixelAt unpacks single pixels for comparison.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

Rgb pixelAt(const Frame& frame, int x, int y) {
    // Red is in the low byte, then green, blue and alpha, so FF0000AAh is blue 0, red 170. An
    // index past the end of the vector throws, but an x beyond the width lands in a later row.
    const std::uint32_t p = frame.pixels.at(static_cast<std::size_t>(y * frame.width + x));
    EXPECT_EQ(p >> 24, 0xFFu) << "alpha";
    return {static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>((p >> 16) & 0xFF)};
}

// The viewer's own switch from mode 13h to unchained 360x480, register by register.
void switchTo360x480(MachineState& pc) {
    ASSERT_TRUE(biosSetMode(pc, 0x12));
    ASSERT_TRUE(biosSetMode(pc, 0x13));
    portWriteIndexed(pc.vga, kSequencerIndexPort, 4, 0x06);
    // The value 01h holds the sequencer in synchronous reset while port 3C2h changes the clock
    // selection; 03h lets it run again.
    portWriteIndexed(pc.vga, kSequencerIndexPort, 0, 0x01);
    portWrite(pc.vga, 0x3C2, 0xE7);
    portWriteIndexed(pc.vga, kSequencerIndexPort, 0, 0x03);
    // Bit 7 of register 11h blocks writes to registers 0 to 7, so it must be cleared first or the
    // start of the table would be lost.
    portWriteIndexed(pc.vga, kCrtcIndexPort, 0x11, pc.vga.crtc[0x11] & 0x7F);
    // Register 1 gives 59h + 1 = 90 character clocks of four pixels, hence 360. Register 12h with
    // bit 8 from register 7 gives 1DFh, hence 480 lines. Register 13h counts words: 2Dh is 45, so
    // 90 bytes a row. Entry 11h has bit 7 set and restores the protection, so it must follow
    // registers 0 to 7.
    const std::uint8_t crtc[][2] = {{0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A},
                                    {0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF},
                                    {0x13, 0x2D}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3}};
    for (const auto& r : crtc) portWriteIndexed(pc.vga, kCrtcIndexPort, r[0], r[1]);
}

class ScanOutTest : public ::testing::Test {
protected:
    // A failed ASSERT returns only from this helper; the calling test carries on.
    void setMode(std::uint8_t biosMode) { ASSERT_TRUE(biosSetMode(*pc, biosMode)); }
    Frame scan() {
        Frame frame;
        scanOut(*pc, frame);
        return frame;
    }
    // In a 16-colour mode: colour k in the eight pixels of byte k of the first row.
    void paintColourBars() {
        // The map mask k lets FFh through to just the planes whose bits are set in k. For k = 5
        // planes 0 and 2 are filled, and pixels 40 to 47 get colour 5. For k = 0 no plane is
        // written and the byte keeps its cleared value.
        for (std::uint8_t k = 0; k < 16; ++k) {
            portWriteIndexed(pc->vga, kSequencerIndexPort, 2, k);
            videoWrite(pc->vga, k, 0xFF);
        }
        // Opens all planes again so that later writes are not confined to one colour's planes.
        portWriteIndexed(pc->vga, kSequencerIndexPort, 2, 0x0F);
    }
    std::unique_ptr<MachineState> pc = std::make_unique<MachineState>();
};

TEST_F(ScanOutTest, EachBiosModeGivesItsFrameSize) {
    struct ModeSize {
        std::uint8_t biosMode;
        int width, height;
    };
    // Text mode 03h has cells of 9 by 16 pixels: 80 * 9 = 720 and 25 * 16 = 400.
    const ModeSize modes[] = {{0x03, 720, 400}, {0x0D, 320, 200}, {0x10, 640, 350}, {0x12, 640, 480}, {0x13, 320, 200}};
    for (const ModeSize& m : modes) {
        SCOPED_TRACE(m.biosMode);
        setMode(m.biosMode);
        EXPECT_EQ(pc->bios.videoMode, m.biosMode);
        const Frame frame = scan();
        EXPECT_EQ(frame.width, m.width);
        EXPECT_EQ(frame.height, m.height);
        EXPECT_EQ(frame.pixels.size(), static_cast<std::size_t>(m.width * m.height));
    }
}

TEST_F(ScanOutTest, UnknownModeIsRefusedAndChangesNothing) {
    setMode(0x10);
    // A mode set clears the planes, so this byte survives only if the refusal comes before any
    // clearing.
    pc->vga.planes[0][0] = 0xAA;
    EXPECT_FALSE(biosSetMode(*pc, 0x0E));
    EXPECT_EQ(pc->bios.videoMode, 0x10);
    EXPECT_EQ(pc->vga.planes[0][0], 0xAA);
    EXPECT_EQ(scan().width, 640);
}

TEST_F(ScanOutTest, FrameFollowsTheRegistersNotTheRecordedModeNumber) {
    setMode(0x10);
    // Only the recorded number changes here. A scan that relied on it would give 320x200.
    pc->bios.videoMode = 0x13;
    const Frame frame = scan();
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 350);
}

TEST_F(ScanOutTest, SixteenColourModesShowTheEgaDefaultColours) {
    const Rgb expected[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                              {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                              {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                              {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    for (std::uint8_t biosMode : {0x10, 0x12, 0x0D}) {
        SCOPED_TRACE(biosMode);
        setMode(biosMode);
        paintColourBars();
        const Frame frame = scan();
        for (int k = 0; k < 16; ++k) {
            EXPECT_EQ(pixelAt(frame, 8 * k, 0), expected[k]) << "colour " << k;
            // Checking the first and last pixel of each byte catches bars that are shifted or too
            // narrow.
            EXPECT_EQ(pixelAt(frame, 8 * k + 7, 0), expected[k]) << "colour " << k;
        }
        // The bars fill bytes 0 to 15, while row 1 begins at byte 80, or at byte 40 in mode 0Dh.
        EXPECT_EQ(pixelAt(frame, 0, 1), expected[0]);
    }
}

TEST_F(ScanOutTest, PaletteRegisterAndPlaneEnableChangeTheColourShown) {
    setMode(0x10);
    paintColourBars();
    // Bits 0 to 2 add 170 to blue, green and red, bits 3 to 5 add 85 in the same order. 2Eh is
    // 101110b: green 170, red 170 + 85, blue 85.
    biosSetPaletteRegister(*pc, 1, 0x2E);  // display colour 2Eh: red 255, green 170, blue 85
    Frame frame = scan();
    EXPECT_EQ(pixelAt(frame, 8, 0), (Rgb{255, 170, 85}));
    EXPECT_EQ(pixelAt(frame, 16, 0), (Rgb{0, 170, 0}));

    biosSetPaletteRegister(*pc, 0x12, 0x0E);  // plane 0 ignored: colour 3 shows as 2, colour 1 as 0
    frame = scan();
    // The plane mask applies before the palette lookup: colour 1 becomes index 0 and no longer
    // reaches the 2Eh still held in palette register 1.
    EXPECT_EQ(pixelAt(frame, 8, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixelAt(frame, 24, 0), (Rgb{0, 170, 0}));
}

TEST_F(ScanOutTest, StartAddressAndOffsetPlaceTheRows) {
    setMode(0x10);
    portWriteIndexed(pc->vga, kSequencerIndexPort, 2, 0x0F);
    videoWrite(pc->vga, 80, 0x80);  // first pixel of row 1, colour 15
    Frame frame = scan();
    EXPECT_EQ(pixelAt(frame, 0, 1), (Rgb{255, 255, 255}));

    portWriteIndexed(pc->vga, kCrtcIndexPort, 0x0C, 0x00);
    // Registers 0Ch and 0Dh are the high and low byte of the start address. A row takes 640 / 8 =
    // 80 bytes, so the old row 1 moves to the top.
    portWriteIndexed(pc->vga, kCrtcIndexPort, 0x0D, 80);  // the display starts one row later
    frame = scan();
    EXPECT_EQ(pixelAt(frame, 0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(pixelAt(frame, 0, 1), (Rgb{0, 0, 0}));
}

TEST_F(ScanOutTest, Mode13hShowsPixelsThroughTheVgaDefaultColourTable) {
    setMode(0x13);
    struct Entry {
        std::uint8_t index;
        Rgb rgb;
    };
    const Entry entries[] = {{1, {0, 0, 170}},     {6, {170, 85, 0}},   {15, {255, 255, 255}}, {16, {0, 0, 0}},
                             {31, {255, 255, 255}}, {32, {0, 0, 255}},  {36, {255, 0, 255}},   {40, {255, 0, 0}},
                             {48, {0, 255, 0}},     {255, {0, 0, 0}}};
    int x = 0;
    // Entry n of the list goes to pixel n of row 5; the checking loop restarts x to keep the same
    // pairing.
    for (const Entry& e : entries) videoWrite(pc->vga, static_cast<std::uint32_t>(320 * 5 + x++), e.index);
    const Frame frame = scan();
    x = 0;
    for (const Entry& e : entries) EXPECT_EQ(pixelAt(frame, x++, 5), e.rgb) << "entry " << int(e.index);

    std::set<std::uint32_t> hues;
    for (int i = 32; i < 248; ++i) {
        const auto& c = pc->vga.dac[i];
        // The three components are packed into one number so that the set drops equal colours; 248
        // - 32 = 216 must remain.
        hues.insert(static_cast<std::uint32_t>(c[0] << 16 | c[1] << 8 | c[2]));
    }
    EXPECT_EQ(hues.size(), 216u) << "every entry of the hue wheel is a colour of its own";
}

TEST_F(ScanOutTest, UnchainedRegisterSetGives360x480WithNinetyBytesARow) {
    switchTo360x480(*pc);
    portWrite(pc->vga, 0x3C8, 200);
    // The DAC takes 6-bit levels, and the frame has 8-bit ones: 63 becomes 255 and 32 becomes 130,
    // since 32 * 255 / 63 is about 129.5.
    for (std::uint8_t c : {63, 32, 0}) portWrite(pc->vga, 0x3C9, c);

    // The last pixel exercises the whole address: 359 % 4 selects plane 3, and 479 * 90 + 89 =
    // 43199 is the last byte shown.
    const int x = 359, y = 479;
    portWriteIndexed(pc->vga, kSequencerIndexPort, 2, static_cast<std::uint8_t>(1 << (x % 4)));
    videoWrite(pc->vga, static_cast<std::uint32_t>(y * 90 + x / 4), 200);

    const Frame frame = scan();
    ASSERT_EQ(frame.width, 360);
    ASSERT_EQ(frame.height, 480);
    EXPECT_EQ(pixelAt(frame, x, y), (Rgb{255, 130, 0}));
    // Pixel 358 shares the byte but lies in plane 2, so it shows whether the map mask was obeyed;
    // the pixel above would expose a wrong row length.
    EXPECT_EQ(pixelAt(frame, x - 1, y), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixelAt(frame, x, y - 1), (Rgb{0, 0, 0}));
}

TEST_F(ScanOutTest, TextCellShowsItsGlyphInForegroundOnBackground) {
    setMode(0x03);
    pc->bios.text[0][0] = {'A', 0x1E};   // yellow on blue
    pc->bios.text[1][0] = {0xC4, 0x07};  // box line: the ninth column continues it
    pc->bios.text[2][0] = {0xB1, 0x07};  // shading, not a box line: the ninth column stays blank
    const Frame frame = scan();
    ASSERT_EQ(frame.width, 720);

    const Rgb yellow{255, 255, 85}, blue{0, 0, 170}, grey{170, 170, 170}, black{0, 0, 0};
    int inked = 0;
    int shadingInEighthColumn = 0;
    for (int line = 0; line < 16; ++line) {
        for (int x = 0; x < 8; ++x) {
            // Bit 7 of a font byte is the leftmost pixel, hence the shift by 7 - x.
            const bool on = (kFont8x16[pc->bios.text[0][0].character][line] >> (7 - x)) & 1;
            inked += on;
            EXPECT_EQ(pixelAt(frame, x, line), on ? yellow : blue) << x << "," << line;
        }
        EXPECT_EQ(pixelAt(frame, 8, line), blue);
        EXPECT_EQ(pixelAt(frame, 9, line), black) << "the next cell is a blank on black";

        // Bit 0 is the eighth column, which the ninth repeats for box characters.
        const bool boxOn = kFont8x16[0xC4][line] & 1;
        EXPECT_EQ(pixelAt(frame, 8, 16 + line), boxOn ? grey : black) << line;
        shadingInEighthColumn += kFont8x16[0xB1][line] & 1;
        EXPECT_EQ(pixelAt(frame, 8, 32 + line), black) << line;
    }
    // Without this an empty glyph for 'A' would pass the loop above.
    EXPECT_GT(inked, 10);
    EXPECT_GT(shadingInEighthColumn, 0) << "the shading glyph must reach the eighth column for this test";
    EXPECT_EQ(pixelAt(frame, 719, 399), black);
}

// A CRT controller set for more cells than the BIOS's 80x25 grid shows blanks past its edge.
TEST_F(ScanOutTest, TextBeyondTheGridIsBlank) {
    setMode(0x03);
    pc->bios.text[24][79] = {0xDB, 0x0F};
    portWriteIndexed(pc->vga, kCrtcIndexPort, 0x11, 0x0E);  // unprotect
    portWriteIndexed(pc->vga, kCrtcIndexPort, 0x01, 0x83);  // 132 columns
    // Register 7 supplies bit 8 and leaves bit 9 clear, so the last line is 1FFh = 511; at 16
    // lines a cell that makes 32 rows.
    portWriteIndexed(pc->vga, kCrtcIndexPort, 0x12, 0xFF);  // 512 scan lines: 32 rows
    portWriteIndexed(pc->vga, kCrtcIndexPort, 0x07, 0x1F);
    const Frame frame = scan();
    ASSERT_EQ(frame.width, 132 * 9);
    ASSERT_EQ(frame.height, 512);
    EXPECT_EQ(pixelAt(frame, 79 * 9, 24 * 16 + 8), (Rgb{255, 255, 255}));
    // Column 80 and row 25 are the first cells outside the grid, right next to the solid block in
    // its last cell.
    EXPECT_EQ(pixelAt(frame, 80 * 9, 24 * 16 + 8), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixelAt(frame, 79 * 9, 25 * 16 + 8), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixelAt(frame, frame.width - 1, frame.height - 1), (Rgb{0, 0, 0}));
}

TEST_F(ScanOutTest, ModeSetClearsMemoryTextAndCursor) {
    setMode(0x10);
    pc->vga.planes[2][1234] = 0x55;
    pc->bios.text[3][4] = {'x', 0x4F};
    pc->bios.cursorRow = 5;
    pc->bios.cursorColumn = 6;
    setMode(0x12);
    EXPECT_EQ(pc->vga.planes[2][1234], 0);
    EXPECT_EQ(pc->bios.text[3][4].character, ' ');
    EXPECT_EQ(pc->bios.text[3][4].attribute, 0x07);
    EXPECT_EQ(pc->bios.cursorRow, 0);
    EXPECT_EQ(pc->bios.cursorColumn, 0);
}

TEST_F(ScanOutTest, FrameStorageIsReusedWhileTheSizeStays) {
    setMode(0x10);
    Frame frame;
    scanOut(*pc, frame);
    const std::uint32_t* storage = frame.pixels.data();
    scanOut(*pc, frame);
    // An equal pointer shows that the second scan did not reallocate. After the size change only
    // the dimensions are checked, as the storage may then move.
    EXPECT_EQ(frame.pixels.data(), storage);
    setMode(0x13);
    scanOut(*pc, frame);
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.pixels.size(), 320u * 200u);
}

}  // namespace
}  // namespace machine
