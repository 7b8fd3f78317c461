// The video writer: where each writer kind puts its bytes, that the direct plane writes leave
// the adapter exactly as the port writes do, stretching, palettes and the 360x480 mode.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "machine/scanout.h"
#include "machine/vga.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/scan_lines.h"
#include "viewer/video_writer.h"

namespace {

using viewer::ScanWriterKind;
using viewertest::ViewerMachine;

// The linear kind has its rows 320 bytes apart: pixel (10, 2) is byte 2 * 320 + 10 = 650, where
// the 17 set as line bytes would give 44. The first argument of putScanLine is where in pixels the
// run starts, so 0xAA and 0xBB on either side of the run must not be written.
TEST(VideoWriterTest, LinearRunWritesConsecutiveBytesWhateverTheLineBytes) {
    ViewerMachine m;
    machine::biosSetMode(m.pc, 0x13);
    m.writer.selectScanWriter(ScanWriterKind::linear);
    m.writer.setLineBytes(17);
    const std::vector<std::uint8_t> pixels{0xAA, 0x11, 0x22, 0x33, 0xBB};
    m.writer.putScanLine(1, pixels, 10, 2, 3);
    for (std::uint32_t offset = 649; offset <= 653; ++offset) {
        const std::uint8_t expected = offset == 650 ? 0x11 : offset == 651 ? 0x22 : offset == 652 ? 0x33 : 0;
        EXPECT_EQ(machine::videoRead(m.pc.vga, offset), expected) << "byte " << offset;
    }
}

// Pixel x lies in plane x & 3 at byte x / 4 of its row, so the run from x = 2 begins halfway
// through a group of four: 2 and 3 go to planes 2 and 3 of byte 270, then 4, 5 and 6 to planes 0,
// 1 and 2 of byte 271.
TEST(VideoWriterTest, PlanarRunOf256ColoursGoesPlaneByPlane) {
    ViewerMachine m;
    m.writer.set360x480Mode();
    m.writer.selectScanWriter(ScanWriterKind::planar256);
    m.writer.setLineBytes(90);
    const std::vector<std::uint8_t> pixels{10, 11, 12, 13, 14};
    m.writer.putScanLine(0, pixels, 2, 3, 5);
    const int row = 3 * 90;
    struct Placed {
        int plane;
        int byte;
    };
    const Placed expected[] = {{2, row}, {3, row}, {0, row + 1}, {1, row + 1}, {2, row + 1}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m.pc.vga.planes[expected[i].plane][expected[i].byte], pixels[i]) << "pixel " << i;
    }
    // The neighbours x = 1 and x = 7 share those two byte addresses and must stay 0.
    EXPECT_EQ(m.pc.vga.planes[1][row], 0);
    EXPECT_EQ(m.pc.vga.planes[3][row + 1], 0);
}

// Twelve pixels from x = 5 take the last 3 bits of byte 0, all of byte 1 and the top bit of byte
// 2. The other bits of the part bytes must keep the 0x5A pattern, as must byte 3.
TEST(VideoWriterTest, SixteenColourRunKeepsTheBitsAroundIt) {
    ViewerMachine m;
    machine::biosSetMode(m.pc, 0x12);
    for (auto& plane : m.pc.vga.planes) std::memset(plane, 0x5A, 80);
    m.writer.selectScanWriter(ScanWriterKind::planar16);
    m.writer.setLineBytes(80);
    // Colours 1 to 12: plane k holds bit k of each.
    std::vector<std::uint8_t> pixels;
    for (int c = 1; c <= 12; ++c) pixels.push_back(static_cast<std::uint8_t>(c));
    m.writer.putScanLine(0, pixels, 5, 0, 12);

    // Bit k of n pixels, the leftmost as the highest bit, as a plane byte holds them: colours 1, 2
    // and 3 in plane 0 give binary 101.
    auto planeBits = [&](int k, int first, int n) {
        unsigned bits = 0;
        for (int i = 0; i < n; ++i) bits = bits << 1 | ((pixels[static_cast<std::size_t>(first + i)] >> k) & 1);
        return bits;
    };
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(m.pc.vga.planes[k][0], (0x5A & 0xF8) | planeBits(k, 0, 3));
        EXPECT_EQ(m.pc.vga.planes[k][1], planeBits(k, 3, 8));
        // Colour 12 has bit 2 set, so plane 2 wants 0x5A | 0x80 = 0xDA, and plane 0 the unchanged
        // 0x5A.
        EXPECT_EQ(m.pc.vga.planes[k][2], (0x5A & 0x7F) | planeBits(k, 11, 1) << 7);
        EXPECT_EQ(m.pc.vga.planes[k][3], 0x5A);
    }
}

// Each direct write against the same run through the ports, on the same adapter contents.
struct RunCase {
    ScanWriterKind kind;
    // Not used for planar256, whose cases get their mode from set360x480Mode.
    std::uint8_t biosMode;
    std::uint16_t lineBytes;
    std::uint16_t x;
    std::uint16_t y;
    std::uint16_t count;
};

class DirectWritesTest : public testing::TestWithParam<RunCase> {};

// The planes alone aren't enough: latches and register values left behind can act on later writes,
// so a direct write has to leave these as the port writes do. The ASSERT ends this function at the
// first differing plane, but not the calling test.
void expectSameAdapter(const machine::VgaState& a, const machine::VgaState& b) {
    for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(std::memcmp(a.planes[k], b.planes[k], machine::kPlaneBytes), 0) << "plane " << k;
    }
    EXPECT_EQ(std::memcmp(a.latches, b.latches, sizeof a.latches), 0) << "latches";
    EXPECT_EQ(a.sequencerIndex, b.sequencerIndex);
    EXPECT_EQ(std::memcmp(a.sequencer, b.sequencer, sizeof a.sequencer), 0) << "sequencer";
    EXPECT_EQ(a.graphicsIndex, b.graphicsIndex);
    EXPECT_EQ(std::memcmp(a.graphics, b.graphics, sizeof a.graphics), 0) << "graphics";
}

TEST_P(DirectWritesTest, LeaveTheAdapterAsThePortWritesDo) {
    const RunCase c = GetParam();
    ViewerMachine m;
    if (c.kind == ScanWriterKind::planar256) {
        m.writer.set360x480Mode();
    } else {
        machine::biosSetMode(m.pc, c.biosMode);
    }
    std::mt19937 random(c.x * 131u + c.count);
    // Random planes and latches let a stray write or a missed latch load show up, which zeros
    // could hide.
    for (auto& plane : m.pc.vga.planes) {
        for (auto& byte : plane) byte = static_cast<std::uint8_t>(random());
    }
    for (auto& latch : m.pc.vga.latches) latch = static_cast<std::uint8_t>(random());
    // One pixel is put before the run, so that putScanLine is tested with a source offset of 1
    // while the port run points at data() + 1. For a count of 0 that pointer is one past the end,
    // which may be formed but not read.
    std::vector<std::uint8_t> pixels(c.count + 1u);
    for (auto& p : pixels) p = static_cast<std::uint8_t>(random());

    machine::VgaState viaPorts = m.pc.vga;
    const viewer::ScanRun run{c.kind, c.lineBytes, pixels.data() + 1, c.x, c.y, c.count};
    viewer::putScanLineThroughPorts(viaPorts, run);
    m.writer.selectScanWriter(c.kind);
    m.writer.setLineBytes(c.lineBytes);
    m.writer.putScanLine(1, pixels, c.x, c.y, c.count);
    expectSameAdapter(m.pc.vga, viaPorts);
}

constexpr ScanWriterKind kLinear = ScanWriterKind::linear;
constexpr ScanWriterKind kPlanar256 = ScanWriterKind::planar256;
constexpr ScanWriterKind kPlanar16 = ScanWriterKind::planar16;

// Whole rows, runs that start and end inside a byte, runs within one byte, runs of nothing.
INSTANTIATE_TEST_SUITE_P(EveryKind, DirectWritesTest,
                         testing::Values(RunCase{kLinear, 0x13, 0, 0, 0, 320},       //
                                         RunCase{kLinear, 0x13, 0, 7, 199, 313},     //
                                         RunCase{kLinear, 0x13, 0, 5, 3, 0},         //
                                         RunCase{kPlanar256, 0, 90, 0, 0, 360},      //
                                         RunCase{kPlanar256, 0, 90, 1, 7, 2},        //
                                         RunCase{kPlanar256, 0, 90, 3, 479, 3},      //
                                         RunCase{kPlanar256, 0, 90, 2, 5, 5},        //
                                         RunCase{kPlanar16, 0x12, 80, 0, 0, 640},    //
                                         RunCase{kPlanar16, 0x12, 80, 5, 9, 12},     //
                                         RunCase{kPlanar16, 0x12, 80, 3, 2, 4},      //
                                         RunCase{kPlanar16, 0x12, 80, 8, 1, 7},      //
                                         RunCase{kPlanar16, 0x12, 80, 1, 479, 639},  //
                                         RunCase{kPlanar16, 0x12, 80, 3, 0, 29},     //
                                         RunCase{kPlanar16, 0x12, 80, 16, 100, 37},  //
                                         RunCase{kPlanar16, 0x0D, 40, 6, 199, 2},    //
                                         RunCase{kPlanar16, 0x10, 80, 15, 349, 17}));

// Every start within a byte and every length up to three whole 128-pixel steps and past them, so
// that each step size follows each other one and each part byte, from colours whose top bits are
// set as well: the row, the latches and the registers as the port writes leave them.
TEST(VideoWriterTest, SixteenColourDirectWritesMatchThePortsAtEveryStartAndLength) {
    ViewerMachine m;
    machine::biosSetMode(m.pc, 0x12);
    std::mt19937 random(18);
    for (auto& plane : m.pc.vga.planes) {
        for (auto& byte : plane) byte = static_cast<std::uint8_t>(random());
    }
    machine::VgaState viaPorts = m.pc.vga;
    std::vector<std::uint8_t> pixels(400);
    int done = 0;
    // 0 to 7 are the starts within a byte, 8 a start on the next byte's edge. The longest run ends
    // at pixel 8 + 400 = 408, or 51 of the row's 80 bytes, so no run reaches the next row.
    for (std::uint16_t x = 0; x <= 8; ++x) {
        for (std::uint16_t count = 1; count <= pixels.size(); ++count, ++done) {
            for (auto& p : pixels) p = static_cast<std::uint8_t>(random());
            const auto y = static_cast<std::uint16_t>(done % 480);
            const viewer::ScanRun run{ScanWriterKind::planar16, 80, pixels.data(), x, y, count};
            viewer::putScanLineThroughPorts(viaPorts, run);
            ASSERT_TRUE(viewer::putScanLineIntoPlanes(m.pc.vga, run));
            // Only the written row is compared after each run, which keeps the many runs quick;
            // the full comparison at the end finds changes anywhere else.
            for (int k = 0; k < 4; ++k) {
                ASSERT_EQ(std::memcmp(&m.pc.vga.planes[k][y * 80], &viaPorts.planes[k][y * 80], 80), 0)
                    << "plane " << k << ", x " << x << ", " << count << " pixels";
            }
            ASSERT_EQ(std::memcmp(m.pc.vga.latches, viaPorts.latches, sizeof viaPorts.latches), 0)
                << "x " << x << ", " << count << " pixels";
        }
    }
    expectSameAdapter(m.pc.vga, viaPorts);
}

TEST(VideoWriterTest, AnAdapterSetUpOtherwiseIsWrittenThroughItsPorts) {
    ViewerMachine m;
    machine::biosSetMode(m.pc, 0x12);
    // Write mode 2 with a logical OR: nothing a plain plane copy could stand in for.
    m.pc.vga.graphics[5] = 0x02;
    m.pc.vga.graphics[3] = 0x10;
    for (auto& plane : m.pc.vga.planes) plane[0] = 0x81;
    const std::vector<std::uint8_t> pixels{3, 5, 6, 9, 10, 12, 15, 1, 2};
    machine::VgaState viaPorts = m.pc.vga;
    viewer::putScanLineThroughPorts(viaPorts, {ScanWriterKind::planar16, 80, pixels.data(), 3, 0, 9});
    // The refusal must come before any change, because the same adapter is written next and then
    // compared with one that had the run just once.
    EXPECT_FALSE(viewer::putScanLineIntoPlanes(m.pc.vga, {ScanWriterKind::planar16, 80, pixels.data(), 3, 0, 9}));

    m.writer.selectScanWriter(ScanWriterKind::planar16);
    m.writer.setLineBytes(80);
    m.writer.putScanLine(0, pixels, 3, 0, 9);
    expectSameAdapter(m.pc.vga, viaPorts);
}

struct StretchCase {
    // In 256ths of a source pixel: 256 copies, 128 doubles, 512 takes every second pixel.
    std::uint16_t step;
    // Counts source pixels, not written ones: the line ends when the position reaches it.
    std::size_t count;
    std::vector<std::uint8_t> expected;
};

TEST(VideoWriterTest, StretchTakesTheSourcePixelUnderEachStep) {
    const std::vector<std::uint8_t> source{10, 11, 12, 13, 14};
    // For step 85 the position goes 0, 85, 170, 255, which are all pixel 0, then 340, 425, 510 for
    // pixel 1, and 595 falls on pixel 2, which is the count. A step of exactly a third would give
    // three of each.
    const StretchCase cases[] = {
        {384, 3, {10, 11}},                                  // 1.5: p goes 0, 1.5, 3
        {128, 3, {10, 10, 11, 11, 12, 12}},                  // every pixel twice
        {512, 5, {10, 12, 14}},                              // every second one
        {256, 5, {10, 11, 12, 13, 14}},
        {85, 2, {10, 10, 10, 10, 11, 11, 11}},               // a third, in 8 bits: the fraction drifts
    };
    for (const StretchCase& c : cases) {
        SCOPED_TRACE(c.step);
        std::vector<std::uint8_t> dest(16, 0xEE);
        const std::size_t written = viewer::stretchLine(source, dest, c.count, c.step);
        ASSERT_EQ(written, c.expected.size());
        dest.resize(written);
        EXPECT_EQ(dest, c.expected);
    }
    std::vector<std::uint8_t> small(3);
    // Five pixels at a quarter step would make 20, but dest has room for 3.
    EXPECT_EQ(viewer::stretchLine(source, small, 5, 64), 3u) << "never past the end of dest";
}

// The top bit of red, green and blue becomes 4, 2 and 1, the next bit 0x20, 0x10 and 8, and the
// lower six are dropped. So 0xFF, 0x80, 0x40 gives 0x24 | 0x02 | 0x08 = 0x2E.
TEST(VideoWriterTest, EgaColourComesFromTheTopTwoBitsOfEachComponent) {
    EXPECT_EQ(viewer::egaColourOf(0xFF, 0x80, 0x40), 0x2E);
    EXPECT_EQ(viewer::egaColourOf(0x3F, 0x7F, 0xC0), 0x10 | 0x01 | 0x08);
    EXPECT_EQ(viewer::egaColourOf(0x80, 0x40, 0xBF), 0x04 | 0x10 | 0x01);
    EXPECT_EQ(viewer::egaColourOf(0, 0, 0), 0);

    ViewerMachine m;
    machine::biosSetMode(m.pc, 0x10);
    const std::vector<std::uint8_t> table{0, 0, 0, 0xFF, 0x80, 0x40, 0xFF, 0xFF, 0xFF};
    m.writer.loadPalette(table, 3, false);
    EXPECT_EQ(m.pc.vga.attribute[0], 0x00);
    EXPECT_EQ(m.pc.vga.attribute[1], 0x2E);
    EXPECT_EQ(m.pc.vga.attribute[2], 0x3F);
    EXPECT_EQ(m.pc.vga.attribute[3], 3) << "entries past n keep the mode's palette";
}

TEST(VideoWriterTest, ColourRegistersTakeSixBitsOfEachComponentFromEntryZero) {
    ViewerMachine m;
    machine::biosSetMode(m.pc, 0x13);
    // Indexes away from 0 show that loading sets them itself.
    m.pc.vga.dacWriteIndex = 77;
    m.pc.vga.dacReadIndex = 5;
    const std::uint8_t before[3] = {m.pc.vga.dac[2][0], m.pc.vga.dac[2][1], m.pc.vga.dac[2][2]};
    const std::vector<std::uint8_t> table{0xFF, 0x80, 0x03, 0x04, 0x7F, 0xFC};
    machine::VgaState viaPorts = m.pc.vga;
    m.writer.loadPalette(table, 2, true);
    const auto dac = [&](int i) { return std::vector<int>(std::begin(m.pc.vga.dac[i]), std::end(m.pc.vga.dac[i])); };
    EXPECT_EQ(dac(0), std::vector<int>({63, 32, 0}));
    EXPECT_EQ(dac(1), std::vector<int>({1, 31, 63}));
    EXPECT_EQ(std::memcmp(m.pc.vga.dac[2], before, 3), 0);

    // The registers as the port writes leave them, index and pending components included.
    machine::portWrite(viaPorts, machine::kDacReadIndexPort, 0);
    machine::portWrite(viaPorts, machine::kDacWriteIndexPort, 0);
    // Three components make an entry and the write index then steps on by itself, so six fill
    // entries 0 and 1.
    for (const std::uint8_t component : table) {
        machine::portWrite(viaPorts, machine::kDacDataPort, static_cast<std::uint8_t>(component >> 2));
    }
    EXPECT_EQ(std::memcmp(m.pc.vga.dac, viaPorts.dac, sizeof viaPorts.dac), 0);
    EXPECT_EQ(std::memcmp(m.pc.vga.dacWritePending, viaPorts.dacWritePending, 3), 0);
    EXPECT_EQ(m.pc.vga.dacWriteIndex, viaPorts.dacWriteIndex);
    EXPECT_EQ(m.pc.vga.dacWriteComponent, viaPorts.dacWriteComponent);
    EXPECT_EQ(m.pc.vga.dacReadIndex, viaPorts.dacReadIndex);
    EXPECT_EQ(m.pc.vga.dacReadComponent, viaPorts.dacReadComponent);
}

TEST(VideoWriterTest, The360x480ModeIsMadeByItsRegistersAndShownSo) {
    ViewerMachine m;
    machine::biosSetMode(m.pc, 0x03);
    m.pc.vga.planes[1][40000] = 7;
    m.writer.set360x480Mode();
    const machine::VgaState& vga = m.pc.vga;
    // Bit 3, chain-4, is clear, so each plane is addressed by itself, with four pixels to a byte
    // address.
    EXPECT_EQ(vga.sequencer[4], 0x06);
    EXPECT_EQ(vga.sequencer[0], 0x03);
    EXPECT_EQ(vga.miscOutput, 0xE7);
    // Registers 0 to 7. 0x59 is the last character shown, so 90 of them at 4 pixels make 360.
    const std::uint8_t crtc[] = {0x6B, 0x59, 0x5A, 0x8E, 0x5E, 0x8A, 0x0D, 0x3E};
    EXPECT_EQ(std::memcmp(vga.crtc, crtc, sizeof crtc), 0);
    EXPECT_EQ(vga.crtc[0x09], 0x40);
    // Bit 7 locks registers 0 to 7, so it has to be clear while those are written and set only
    // afterwards.
    EXPECT_EQ(vga.crtc[0x11], 0xAC);
    // 45 words, or 90 bytes, from one row to the next, the same line bytes the planar256 cases
    // use.
    EXPECT_EQ(vga.crtc[0x13], 0x2D);
    EXPECT_EQ(vga.crtc[0x17], 0xE3);
    EXPECT_EQ(vga.planes[1][40000], 0) << "all of display memory cleared";

    machine::Frame frame;
    machine::scanOut(m.pc, frame);
    EXPECT_EQ(frame.width, 360);
    EXPECT_EQ(frame.height, 480);
}

}  // namespace
