// The adapter's ports and display memory: write mode 0, latches, chain-4, the DAC, protection.
#include <gtest/gtest.h>

#include <memory>

#include "machine/bios.h"
#include "machine/vga.h"

namespace machine {
namespace {

// The tests drive the adapter through its ports and through videoRead and videoWrite, then look
// directly at the planes, latches, registers and colour table. Most begin with a mode set, which
// loads known register values and clears memory, and then change just the registers under test.
// State carried between accesses matters: a memory read loads the latches that a later write may
// use, and the DAC and attribute ports remember how far a sequence of bytes has come.
class VgaTest : public ::testing::Test {
protected:
    void setMode(std::uint8_t biosMode) { ASSERT_TRUE(biosSetMode(*pc, biosMode)); }
    std::unique_ptr<MachineState> pc = std::make_unique<MachineState>();
    // This reference is initialised from pc, so it must stay declared after it.
    VgaState& vga = pc->vga;
};

// For a plane in the map mask the result is (value & bitMask) | (latch & ~bitMask). With mask 0Fh,
// value 00h and latch 5Ah that is 50h.
struct MaskedWrite {
    const char* what;
    std::uint8_t mapMask;
    std::uint8_t bitMask;
    std::uint8_t value;
    std::uint8_t expected[4];  // plane bytes after the write; each plane starts as 0x5A + plane
};

// Planes start as 5Ah, 5Bh, 5Ch, 5Dh at both bytes; the latches are loaded from byte 100 and the
// write goes to byte 200, whose old contents were changed to FFh afterwards so that only the
// latches can supply the unmasked bits.
TEST_F(VgaTest, WriteModeZeroTakesUnmaskedBitsFromTheLatches) {
    // In the last case plane 1 combines 30h from the value with 0Bh from latch 5Bh into 3Bh, while
    // planes 0 and 2 are masked off and keep FFh.
    const MaskedWrite cases[] = {
        {"all bits, all planes", 0x0F, 0xFF, 0x81, {0x81, 0x81, 0x81, 0x81}},
        {"low nibble only", 0x0F, 0x0F, 0x00, {0x50, 0x50, 0x50, 0x50}},
        {"one bit set", 0x0F, 0x04, 0xFF, {0x5E, 0x5F, 0x5C, 0x5D}},
        {"no bits", 0x0F, 0x00, 0xFF, {0x5A, 0x5B, 0x5C, 0x5D}},
        {"planes 1 and 3 only", 0x0A, 0xF0, 0x33, {0xFF, 0x3B, 0xFF, 0x3D}},
    };
    for (const MaskedWrite& c : cases) {
        SCOPED_TRACE(c.what);
        setMode(0x10);
        for (int p = 0; p < 4; ++p) {
            // Storing into the planes directly bypasses the masks and leaves the latches alone.
            vga.planes[p][100] = static_cast<std::uint8_t>(0x5A + p);
        }
        // The returned byte is not needed; the read is there to load the four latches.
        videoRead(vga, 100);
        for (int p = 0; p < 4; ++p) vga.planes[p][200] = 0xFF;
        portWriteIndexed(vga, kSequencerIndexPort, 2, c.mapMask);
        portWriteIndexed(vga, kGraphicsIndexPort, 8, c.bitMask);
        videoWrite(vga, 200, c.value);
        for (int p = 0; p < 4; ++p) EXPECT_EQ(vga.planes[p][200], c.expected[p]) << "plane " << p;
    }
}

// Each case writes one graphics register and leaves the others as the mode set loaded them.
struct PipelineCase {
    const char* what;
    std::uint8_t graphicsIndex;
    std::uint8_t graphicsValue;
    std::uint8_t value;
    std::uint8_t expected[4];  // latches hold 0Fh, F0h, 3Ch, C3h
};

// The rest of the write pipeline: set/reset, rotation, logical operations, write modes 1 to 3.
TEST_F(VgaTest, WritePipelineCombinesDataLatchesAndSetReset) {
    const std::uint8_t latches[4] = {0x0F, 0xF0, 0x3C, 0xC3};
    // Register 1 enables set/reset for planes 0 and 2, which take 0 from the set/reset register
    // instead of the data. Register 3 holds the rotation in its low three bits and the logical
    // operation above them: 12h rotated by 4 is 21h, and latch F0h or 01h is F1h. In write mode 2
    // the value 09h has bits 0 and 3 set, so planes 0 and 3 are filled.
    const PipelineCase cases[] = {
        {"set/reset on planes 0 and 2", 0x01, 0x05, 0x5A, {0x00, 0x5A, 0x00, 0x5A}},
        {"rotate right by 4", 0x03, 0x04, 0x12, {0x21, 0x21, 0x21, 0x21}},
        {"and with the latches", 0x03, 0x08, 0xFF, {0x0F, 0xF0, 0x3C, 0xC3}},
        {"or with the latches", 0x03, 0x10, 0x01, {0x0F, 0xF1, 0x3D, 0xC3}},
        {"xor with the latches", 0x03, 0x18, 0xFF, {0xF0, 0x0F, 0xC3, 0x3C}},
        {"write mode 1 copies the latches", 0x05, 0x01, 0x00, {0x0F, 0xF0, 0x3C, 0xC3}},
        {"write mode 2 spreads colour bits", 0x05, 0x02, 0x09, {0xFF, 0x00, 0x00, 0xFF}},
    };
    for (const PipelineCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Setting the mode again undoes the register of the previous case; otherwise set/reset
        // would still override planes 0 and 2 in the rotation case.
        setMode(0x12);
        for (int p = 0; p < 4; ++p) vga.planes[p][0] = latches[p];
        videoRead(vga, 0);
        portWriteIndexed(vga, kGraphicsIndexPort, c.graphicsIndex, c.graphicsValue);
        videoWrite(vga, 1, c.value);
        for (int p = 0; p < 4; ++p) EXPECT_EQ(vga.planes[p][1], c.expected[p]) << "plane " << p;
    }
}

TEST_F(VgaTest, ColourCompareReadMarksThePixelsOfOneColour) {
    setMode(0x12);
    // Read downwards, each bit column is one pixel. Bit 7 has planes 0, 1 and 3 set, which is
    // colour 11; bit 2 has planes 0, 1 and 2 set, which is colour 7.
    const std::uint8_t planes[4] = {0b1100'0101, 0b1010'0110, 0b0000'1111, 0b1111'0000};
    for (int p = 0; p < 4; ++p) vga.planes[p][9] = planes[p];
    // Bit 3 selects the compare read, which returns a 1 for each matching pixel instead of a
    // plane's byte.
    portWriteIndexed(vga, kGraphicsIndexPort, kGraphicsMode, 0x08);
    portWriteIndexed(vga, kGraphicsIndexPort, kGraphicsColourCompare, 0x0B);  // colour 11: planes 0, 1, 3
    EXPECT_EQ(videoRead(vga, 9), 0b1000'0000);
    portWriteIndexed(vga, kGraphicsIndexPort, kGraphicsColourDontCare, 0x03);  // planes 0 and 1 only
    // With planes 2 and 3 ignored, colour 7 matches colour 11 in its low two bits, so bit 2 joins
    // bit 7.
    EXPECT_EQ(videoRead(vga, 9), 0b1000'0100);
}

TEST_F(VgaTest, OffsetsBeyondTheWindowWrapWithinIt) {
    setMode(0x10);
    videoWrite(vga, 0x10005, 0xAB);
    EXPECT_EQ(vga.planes[3][5], 0xAB);
    EXPECT_EQ(videoRead(vga, 0xFFFF0005), 0xAB);
    setMode(0x13);
    // The offset wraps to FFFFh. Chain-4 takes the plane from the low two bits, 3, and the byte
    // from the rest, FFFFh / 4 = 3FFFh.
    videoWrite(vga, 0x1FFFF, 0x77);
    EXPECT_EQ(vga.planes[3][0x3FFF], 0x77);
}

TEST_F(VgaTest, ReadLoadsAllFourLatchesAndReturnsTheReadMapPlane) {
    setMode(0x12);
    for (int p = 0; p < 4; ++p) vga.planes[p][7] = static_cast<std::uint8_t>(0x10 * (p + 1));
    for (std::uint8_t plane = 0; plane < 4; ++plane) {
        portWriteIndexed(vga, kGraphicsIndexPort, 4, plane);
        EXPECT_EQ(videoRead(vga, 7), 0x10 * (plane + 1));
    }
    // The last read returned plane 3, yet latch 0 is loaded as well: the read map chooses only the
    // byte returned.
    EXPECT_EQ(vga.latches[0], 0x10);
    EXPECT_EQ(vga.latches[3], 0x40);
}

// Mode 13h pixel (x, y) is plane x & 3, byte y * 80 + x / 4 in the unchained view.
TEST_F(VgaTest, ChainedAndUnchainedViewsShareTheSameBytes) {
    struct Pixel {
        int x, y;
        std::uint8_t colour;
    };
    // The first four pixels share one byte address across the planes, and the fifth moves to the
    // next. Pixel (318, 199) is offset 63998: plane 2, byte 15999.
    const Pixel pixels[] = {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}, {4, 0, 5}, {319, 0, 6}, {5, 7, 7}, {318, 199, 8}};

    setMode(0x13);
    for (const Pixel& p : pixels) videoWrite(vga, static_cast<std::uint32_t>(p.y * 320 + p.x), p.colour);
    for (const Pixel& p : pixels) {
        EXPECT_EQ(vga.planes[p.x & 3][p.y * 80 + p.x / 4], p.colour) << p.x << "," << p.y;
    }

    // The second mode set clears the bytes of the first pass, so the reads below can find only
    // what the unchained writes stored.
    setMode(0x13);
    portWriteIndexed(vga, kSequencerIndexPort, 4, 0x06);  // chain-4 off
    for (const Pixel& p : pixels) {
        portWriteIndexed(vga, kSequencerIndexPort, 2, static_cast<std::uint8_t>(1 << (p.x & 3)));
        videoWrite(vga, static_cast<std::uint32_t>(p.y * 80 + p.x / 4), p.colour);
    }
    portWriteIndexed(vga, kSequencerIndexPort, 4, 0x0E);  // and back on: the chained reads see the unchained writes
    for (const Pixel& p : pixels) {
        EXPECT_EQ(videoRead(vga, static_cast<std::uint32_t>(p.y * 320 + p.x)), p.colour) << p.x << "," << p.y;
    }
}

TEST_F(VgaTest, ChainedWriteStillObeysTheMapMask) {
    setMode(0x13);
    // Chain-4 sends offset 1 to plane 1, so that write is dropped and the byte stays 0.
    portWriteIndexed(vga, kSequencerIndexPort, 2, 0x0D);  // plane 1 off
    videoWrite(vga, 0, 0x11);
    videoWrite(vga, 1, 0x22);
    videoWrite(vga, 2, 0x33);
    EXPECT_EQ(vga.planes[0][0], 0x11);
    EXPECT_EQ(vga.planes[1][0], 0x00);
    EXPECT_EQ(vga.planes[2][0], 0x33);
}

TEST_F(VgaTest, TheModeSetLoadsTheColourTablesOfTheBios) {
    // Components run from 0 to 63. In mode 10h the entry number is itself a 6-bit display colour:
    // 20 is 010100b, red 42 and green 21, a brown. Entries from 64 on lie beyond those colours,
    // and the case for 64 expects black.
    const struct {
        std::uint8_t mode;
        int entry;
        std::uint8_t rgb[3];
    } cases[] = {
        {0x13, 6, {42, 21, 0}},  {0x13, 9, {21, 21, 63}},  {0x13, 23, {24, 24, 24}}, {0x13, 33, {16, 0, 63}},
        {0x13, 41, {63, 16, 0}}, {0x13, 56, {31, 31, 63}}, {0x13, 104, {0, 0, 28}},  {0x13, 247, {11, 12, 16}},
        {0x13, 255, {0, 0, 0}},  {0x10, 20, {42, 21, 0}},  {0x10, 57, {21, 21, 63}}, {0x10, 64, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        setMode(c.mode);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(vga.dac[c.entry][k], c.rgb[k]) << int(c.mode) << ":" << c.entry << "/" << k;
    }
}

TEST_F(VgaTest, DacIndexAdvancesAfterEveryThirdComponentAndWraps) {
    portWrite(vga, 0x3C8, 254);
    // Twelve bytes fill four entries, 254, 255, 0 and 1. Only six bits of a component are kept, so
    // FFh is stored as 3Fh and 40h as 0.
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xFF, 0x40, 0x3F};
    for (std::uint8_t b : bytes) portWrite(vga, 0x3C9, b);
    const std::uint8_t expected[4][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0x3F, 0x00, 0x3F}};
    const int entries[4] = {254, 255, 0, 1};
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(vga.dac[entries[i]][c], expected[i][c]) << entries[i] << "/" << c;
    }
    EXPECT_EQ(portRead(vga, 0x3C8), 2);

    // Port 3C7h sets the index for reading; six reads cross from entry 255 to entry 0.
    portWrite(vga, 0x3C7, 255);
    const std::uint8_t readBack[] = {4, 5, 6, 7, 8, 9};
    for (std::uint8_t b : readBack) EXPECT_EQ(portRead(vga, 0x3C9), b);
}

TEST_F(VgaTest, DacEntryChangesOnlyWhenItsThirdComponentArrives) {
    portWrite(vga, 0x3C8, 10);
    portWrite(vga, 0x3C9, 20);
    portWrite(vga, 0x3C9, 21);
    // Two components have arrived, but the entry must still hold its old value.
    EXPECT_EQ(vga.dac[10][0], 0);
    portWrite(vga, 0x3C8, 11);  // a new index starts a new triple
    for (std::uint8_t b : {30, 31, 32}) portWrite(vga, 0x3C9, b);
    EXPECT_EQ(vga.dac[10][0], 0);
    EXPECT_EQ(vga.dac[11][0], 30);
    EXPECT_EQ(vga.dac[11][2], 32);
}

TEST_F(VgaTest, CrtcRegistersZeroToSevenAreProtectedByBitSevenOfRegister11h) {
    setMode(0x13);
    // The test means something only if the mode set left the protection on.
    ASSERT_TRUE(vga.crtc[0x11] & 0x80);
    portWriteIndexed(vga, kCrtcIndexPort, 0x01, 0x59);
    portWriteIndexed(vga, kCrtcIndexPort, 0x07, 0x00);
    // Register 9 lies outside the protected range, so this write takes effect.
    portWriteIndexed(vga, kCrtcIndexPort, 0x09, 0x40);
    EXPECT_EQ(vga.crtc[0x01], 0x4F);
    EXPECT_EQ(vga.crtc[0x07], 0x0F);  // only the line compare bit 4 gets through
    EXPECT_EQ(vga.crtc[0x09], 0x40);

    // Register 11h stays writable under protection, which is how a program can lift it.
    portWriteIndexed(vga, kCrtcIndexPort, 0x11, vga.crtc[0x11] & 0x7F);
    portWriteIndexed(vga, kCrtcIndexPort, 0x01, 0x59);
    EXPECT_EQ(vga.crtc[0x01], 0x59);
}

TEST_F(VgaTest, AttributePortAlternatesIndexAndDataUntilStatusReadResetsIt) {
    setMode(0x10);
    // Reading 3DAh makes the next byte to 3C0h an index, whatever was written before.
    portRead(vga, 0x3DA);
    portWrite(vga, 0x3C0, 0x02);
    portWrite(vga, 0x3C0, 0x3F);
    EXPECT_EQ(vga.attribute[2], 0x3F);

    portWrite(vga, 0x3C0, 0x03);  // index again
    portRead(vga, 0x3DA);         // ... but the reset makes the next byte an index
    portWrite(vga, 0x3C0, 0x05);
    portWrite(vga, 0x3C0, 0x2A);
    // Had the reset not worked, 05h would have been stored here as data for index 3.
    EXPECT_EQ(vga.attribute[3], 3);
    EXPECT_EQ(vga.attribute[5], 0x2A);
}

TEST_F(VgaTest, InputStatusShowsRetraceOnAlternateReads) {
    // The bit changes with the reads themselves, with no machine time passed. Which state comes
    // first is left open.
    const std::uint8_t first = portRead(vga, 0x3DA) & 0x08;
    const std::uint8_t second = portRead(vga, 0x3DA) & 0x08;
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace machine
