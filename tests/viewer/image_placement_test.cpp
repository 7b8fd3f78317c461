// Where decoded pixels land: placement, clipping, scaling, fitting, interlace, the stop at the
// screen's bottom, and the 360x480 screen as the monitor shows it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "machine/scanout.h"
#include "tests/viewer/decoder_fixture.h"

namespace {

using viewertest::CodeStream;
using viewertest::DecodeCall;
using viewertest::DecoderTest;
using viewertest::GifBuilder;
using viewertest::Picture;

// Noise without colour 0, so that a pixel left black can be told from a drawn one.
Picture visibleNoise(int width, int height, int bits, std::uint32_t seed) {
    Picture p = viewertest::noisePicture(width, height, bits, seed);
    // Colour 1 exists at every depth from 1 bit up, so the replacement stays inside the colour
    // table.
    for (std::uint8_t& pixel : p.pixels) pixel = pixel == 0 ? 1 : pixel;
    return p;
}

// Rows lie one after another without padding: in a picture 9 wide, (3, 2) is entry 21. Nothing
// checks the bounds, so x and y must lie inside the picture.
int pixelOf(const Picture& p, int x, int y) { return p.pixels[static_cast<std::size_t>(y) * p.width + x]; }

struct Point {
    int x = 0;
    int y = 0;
};
using ScreenToImage = std::function<std::optional<Point>(int x, int y)>;

// The call's values stand in the order layout, holdPalette, x, y, xScale, yScale; those left out
// keep DecodeCall's defaults.
struct PlacementCase {
    const char* what;
    int width;
    int height;
    DecodeCall call;
    ScreenToImage source;  // the image pixel a screen pixel shows; nothing where it stays black
};

// The loop walks the screen, not the image, so a pixel drawn where nothing belongs fails just as a
// missing one does. That needs a black screen at the start of each decode.
TEST_F(DecoderTest, PixelsLandWherePlacementAndScalesPutThem) {
    // Tests the upper bounds only; a point that may be negative needs its own check first. The
    // inner lambda copies w and h because it outlives the call that makes it.
    const auto inside = [](int w, int h) { return [w, h](Point p) { return p.x < w && p.y < h; }; };
    // Scales count in 256ths. At 384, 100 columns fill 100 * 384 / 256 = 150, and each screen
    // column moves 65536 / 384 = 170 256ths along the image, rounded down: screen column 149 shows
    // 149 * 170 / 256 = column 98. A scale of -1 asks for a fit to the screen.
    const PlacementCase cases[] = {
        {"320 x 200 fills the screen exactly", 320, 200, {},
         [](int x, int y) { return std::optional<Point>({x, y}); }},
        {"321 wide shows 320 columns", 321, 200, {}, [](int x, int y) { return std::optional<Point>({x, y}); }},
        {"larger than the screen is cut at the right and the bottom", 400, 300, {},
         [](int x, int y) { return std::optional<Point>({x, y}); }},
        {"at x = -10 from the eleventh column", 320, 200, {0, 0, -10, 0},
         [&](int x, int y) { return x < 310 ? std::optional<Point>({x + 10, y}) : std::nullopt; }},
        {"moved right and down", 20, 10, {0, 0, 5, 7},
         [&](int x, int y) {
             // Screen (5, 7) shows image (0, 0) and screen (24, 16) shows (19, 9); left of or
             // above that start the differences are negative.
             const Point p{x - 5, y - 7};
             return p.x >= 0 && p.y >= 0 && inside(20, 10)(p) ? std::optional<Point>(p) : std::nullopt;
         }},
        {"above the top: the rows that reach the screen", 30, 20, {0, 0, 0, -15},
         [&](int x, int y) { return inside(30, 5)({x, y}) ? std::optional<Point>({x, y + 15}) : std::nullopt; }},
        {"yScale 512 repeats each row", 320, 100, {0, 0, 0, 0, 256, 512},
         [](int x, int y) { return std::optional<Point>({x, y / 2}); }},
        {"xScale 384 takes the pixel under each step of two thirds", 100, 200, {0, 0, 0, 0, 384, 256},
         [](int x, int y) { return x < 150 ? std::optional<Point>({x * 170 / 256, y}) : std::nullopt; }},
        {"fitted, 160 x 100 covers the screen twice over", 160, 100, {0, 0, 0, 0, -1, -1},
         [](int x, int y) { return std::optional<Point>({x / 2, y / 2}); }},
        {"a row of 2048 pixels at half size in layout 2", 2048, 3, {2, 0, 0, 0, 128, 256},
         [](int x, int y) { return y < 3 ? std::optional<Point>({2 * x, y}) : std::nullopt; }},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        const viewertest::LayoutScreen screen = viewertest::kLayoutScreens[c.call.layout];
        // The depth follows the layout, since 256 colours in a 16-colour layout are refused with
        // result 3 before anything is drawn.
        const int bits = screen.mostColours == 16 ? 4 : 8;
        // The seed depends on the size alone, so a failing case can be run again with the same
        // seed.
        const Picture picture = visibleNoise(c.width, c.height, bits, c.width * 7u + c.height);
        ASSERT_EQ(decodePicture(picture, c.call), 0);
        int wrong = 0;
        for (int y = 0; y < screen.height; ++y) {
            for (int x = 0; x < screen.width; ++x) {
                const std::optional<Point> source = c.source(x, y);
                const int expected = source ? pixelOf(picture, source->x, source->y) : 0;
                // The count goes up at each mismatch, but only the first three are reported one by
                // one; a misplaced picture would otherwise print thousands of lines.
                if (at(x, y) != expected && ++wrong <= 3) ADD_FAILURE() << "at (" << x << ", " << y << ")";
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A fitted scale is screen size * 256 / image size. In layout 0 that is 320 * 256 / 160 = 512
// across and 200 * 256 / 100 = 512 down; in layout 1, 360 * 256 / 360 = 256 and 480 * 256 / 960 =
// 128. The two differ there, so each axis is fitted on its own.
TEST_F(DecoderTest, FittedScalesAreWrittenBack) {
    ASSERT_EQ(decodePicture(visibleNoise(160, 100, 8, 1), {0, 0, 0, 0, -1, -1}), 0);
    EXPECT_EQ(call.xScale, 512);
    EXPECT_EQ(call.yScale, 512);
    ASSERT_EQ(decodePicture(visibleNoise(360, 960, 8, 2), {1, 0, 0, 0, -1, -1}), 0);
    EXPECT_EQ(call.xScale, 256);
    EXPECT_EQ(call.yScale, 128);
}

// The pixels as literal codes in a picture of the given size.
GifBuilder literalGif(int width, int height, const std::vector<std::uint8_t>& codes, bool interlaced = false) {
    // The codes are finished LZW bytes, not pixels. Depth and minimum code size stay at
    // GifBuilder's defaults, and the callers here all encode with CodeStream(8) to match.
    GifBuilder gif;
    gif.width = static_cast<std::uint16_t>(width);
    gif.height = static_cast<std::uint16_t>(height);
    // 0x40 is the interlace bit of the GIF image descriptor.
    gif.imageFlags = interlaced ? 0x40 : 0;
    gif.data = codes;
    return gif;
}

// Gives the first rows of the picture in the order a file stores them; a count above the height
// gives them all. With interlace, 200 rows and a count of 25, these are rows 0, 8, 16 up to 192.
std::vector<std::uint8_t> rowsInFileOrder(const Picture& p, bool interlaced, std::size_t rows) {
    std::vector<std::uint8_t> pixels;
    for (const int r : viewertest::fileRowOrder(p.height, interlaced)) {
        if (rows-- == 0) break;
        pixels.insert(pixels.end(), p.pixels.begin() + r * p.width, p.pixels.begin() + (r + 1) * p.width);
    }
    return pixels;
}

TEST_F(DecoderTest, ATallPictureIsReadNoFurtherThanTheScreensBottom) {
    // Past row 200 of 400 lies a code no table has: reading it would give 5.
    const Picture picture = visibleNoise(320, 400, 8, 3);
    CodeStream codes(8);
    // Rows 0 to 200 are there, one more than the screen shows, so the decoder may finish row 200
    // before it stops without meeting the bad code.
    codes.literals(rowsInFileOrder(picture, false, 201));
    codes.code(codes.nextCode() + 5).end();
    ASSERT_EQ(decodeBytes(literalGif(320, 400, codes.bytes()).build()), 0);
    // Both ends of the last screen row show that the decoder did not stop a row too early either.
    EXPECT_EQ(at(0, 199), pixelOf(picture, 0, 199));
    EXPECT_EQ(at(319, 199), pixelOf(picture, 319, 199));
}

TEST_F(DecoderTest, InterlacedRowsComePassByPass) {
    // Only the first pass: every eighth row.
    const Picture picture = visibleNoise(320, 200, 8, 4);
    // 200 / 8 = 25 rows make up the first pass. The end code follows at once, and a picture that
    // lacks its other passes still gives 0.
    const std::vector<std::uint8_t> firstPass = rowsInFileOrder(picture, true, 25);
    ASSERT_EQ(decodeBytes(literalGif(320, 200, CodeStream(8).literals(firstPass).end().bytes(), true).build()), 0);
    for (int y = 0; y < 200; ++y) {
        // Rows of later passes must stay black: a row is drawn in its own place only, not spread
        // over the gaps below it.
        EXPECT_EQ(at(17, y), y % 8 == 0 ? pixelOf(picture, 17, y) : 0) << "row " << y;
    }
}

TEST_F(DecoderTest, AnInterlacedPictureTwoRowsHighAndDataAfterItsLastPass) {
    // In two rows, the passes that start at rows 4 and 2 are empty, so row 1 follows row 0
    // directly. The third row of noise has no place in the image and must be dropped, not drawn at
    // screen row 2.
    const Picture picture = visibleNoise(6, 3, 8, 5);
    // Rows 0 and 1 of a two-row image, then one row too many.
    ASSERT_EQ(decodeBytes(literalGif(6, 2, CodeStream(8).literals(picture.pixels).end().bytes(), true).build()), 0);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(at(x, 0), pixelOf(picture, x, 0));
        EXPECT_EQ(at(x, 1), pixelOf(picture, x, 1));
        EXPECT_EQ(at(x, 2), 0);
    }
}

// Each screen row is covered by exactly one image row at any vertical scale, so the order of
// the rows in the file cannot change the picture.
TEST_F(DecoderTest, AnInterlacedPictureShowsAsThePlainOneAtEveryVerticalScale) {
    const Picture picture = visibleNoise(3, 40, 8, 7);
    for (const std::int16_t yScale : {50, 200, 256, 300, 512}) {
        std::vector<int> shown[2];
        for (const bool interlaced : {false, true}) {
            const std::vector<std::uint8_t> rows = rowsInFileOrder(picture, interlaced, 40);
            const std::string gif = literalGif(3, 40, CodeStream(8).literals(rows).end().bytes(), interlaced).build();
            ASSERT_EQ(decodeBytes(gif, {0, 0, 0, 0, 256, yScale}), 0) << yScale;
            // All 200 screen rows are compared, so the black part below the picture must match
            // too. The index is the bool itself: 0 plain, 1 interlaced.
            for (int y = 0; y < 200; ++y) shown[interlaced].push_back(at(1, y));
        }
        EXPECT_EQ(shown[true], shown[false]) << "yScale " << yScale;
        // Image row r covers the screen rows from r * yScale / 256 up to, but not including, (r +
        // 1) * yScale / 256. At 300 row 39 starts at 45 and ends before 46, so it shows. At 50
        // both come to 7, the row covers nothing, and there is no pixel to check.
        const int lastRowFirst = 39 * yScale / 256;
        if (lastRowFirst < 40 * yScale / 256) {
            EXPECT_EQ(shown[false][lastRowFirst], pixelOf(picture, 1, 39)) << "the last row, yScale " << yScale;
        }
    }
}

TEST_F(DecoderTest, ExtensionBlocksOfAnyLabelAreSkipped) {
    const Picture picture = visibleNoise(9, 4, 8, 6);
    GifBuilder gif = literalGif(9, 4, CodeStream(8).literals(picture.pixels).end().bytes());
    // The length 4 is given because the bytes contain zeros, at which a plain C string would end.
    // The 300 bytes further down exceed the 255 a sub-block can hold, so skipping has to follow a
    // chain of sub-blocks.
    gif.blocksBefore = {viewertest::extensionBlock(0xF9, std::string("\x04\x00\x00\x00", 4)),
                        viewertest::extensionBlock(0xFE, "made for a test"),
                        viewertest::extensionBlock(0x01, std::string(300, 'x')),
                        viewertest::extensionBlock(0xFF, "")};
    ASSERT_EQ(decodeBytes(gif.build()), 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 9; ++x) EXPECT_EQ(at(x, y), pixelOf(picture, x, y)) << x << ", " << y;
    }
}

TEST_F(DecoderTest, ABadCodeKeepsTheRowsBeforeIt) {
    const Picture picture = visibleNoise(8, 4, 8, 7);
    CodeStream codes(8);
    // 19 pixels are two rows of 8 and 3 of the third. The bad code's step adds two, which makes 21
    // of the 24 that a third row needs.
    codes.literals(std::vector<std::uint8_t>(picture.pixels.begin(), picture.pixels.begin() + 19));
    codes.code(codes.nextCode() + 1).end();
    ASSERT_EQ(decodeBytes(literalGif(8, 4, codes.bytes()).build()), 5);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(at(x, 1), pixelOf(picture, x, 1));
        EXPECT_EQ(at(x, 2), 0) << "19 pixels and the bad code's two make no third row";
    }
}

// Its first three passes alone hold a million pixels: strings of over 1400.
TEST_F(DecoderTest, ATallInterlacedPictureOfOneColourBuildsStringsOfOverAThousandPixels) {
    // Passes one to three hold 250 + 250 + 500 rows of 1024 pixels, 1024000 in all. Strings that
    // grow by one pixel each come to 1 + 2 + ... + 1430 = 1023165 by then.
    Picture picture = viewertest::flatPicture(1024, 2000, 1, 1);
    picture.interlaced = true;
    ASSERT_EQ(decodePicture(picture), 0);
    // Counts each pixel that is not colour 1, whatever colour it has instead.
    int black = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) black += at(x, y) != 1;
    }
    EXPECT_EQ(black, 0);
}

TEST_F(DecoderTest, The360x480ScreenShowsThePictureDrawnInLayout1) {
    const Picture picture = visibleNoise(360, 480, 8, 8);
    ASSERT_EQ(decodePicture(picture, {1}), 0);
    machine::Frame frame;
    // Goes through the machine's own display path, so memory layout and colour registers are
    // tested together, not just the stored pixel values.
    machine::scanOut(m.pc, frame);
    ASSERT_EQ(frame.width, 360);
    ASSERT_EQ(frame.height, 480);
    const std::vector<std::uint8_t> grey = viewertest::greyRamp(8);
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 360; ++x) {
            // The ramp has three equal bytes a colour, so the first serves for red, green and
            // blue. The shift leaves the 6 bits a colour register holds, 255 becoming 63, before
            // the monitor's side widens them again.
            const std::uint8_t level = machine::expandComponent(grey[3 * pixelOf(picture, x, y)] >> 2);
            const std::uint32_t expected = level | level << 8 | level << 16 | 0xFF000000u;
            wrong += frame.pixels[static_cast<std::size_t>(y) * 360 + x] != expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
