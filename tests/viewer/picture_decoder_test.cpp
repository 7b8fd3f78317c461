// decodePicture's results, its name rule and opens, and when the colours reach the palette.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine/scanout.h"
#include "tests/viewer/decoder_fixture.h"
#include "viewer/image_data.h"

namespace {

using viewertest::CodeStream;
using viewertest::DecodeCall;
using viewertest::DecoderTest;
using viewertest::GifBuilder;

// The second row is the first one backwards, so swapped or repeated rows show up.
const std::vector<std::uint8_t> kFourByTwo{0, 1, 2, 3, 3, 2, 1, 0};

// A 4 x 2 picture of four colours, its pixels as literal codes.
GifBuilder smallGif() {
    GifBuilder gif;
    gif.bits = 2;
    gif.width = 4;
    gif.height = 2;
    // Must agree with the CodeStream(2) below: both sides start with codes of 2 + 1 = 3 bits.
    gif.minimumCodeSize = 2;
    gif.data = CodeStream(2).literals(kFourByTwo).end().bytes();
    return gif;
}

// Each call changes a fresh builder, so no case affects another. The change runs before build(),
// which therefore writes the altered fields into the file.
template <class Change>
std::string smallGifWith(Change change) {
    GifBuilder gif = smallGif();
    change(gif);
    return gif.build();
}

struct ResultCase {
    const char* what;
    std::string gif;
    DecodeCall call;
    int result;
};

// The cases fix what the numbers mean: 2 for a header or block the decoder does not take, 3 for a
// layout or too many colours for it, 4 for a size, scale or place that cannot be drawn, 5 for a
// bad code. A missing file, 1, has its own test.
TEST_F(DecoderTest, ResultNumbers) {
    // Layout 0 with the picture at the top left corner, so only the scales can decide the result.
    const auto scaled = [](std::int16_t x, std::int16_t y) { return DecodeCall{0, 0, 0, 0, x, y}; };
    const auto placed = [](std::int16_t x, std::int16_t y) { return DecodeCall{0, 0, x, y, 256, 256}; };
    // The limits in numbers: a width of 1025 at 512 comes to 2050 pixels and is refused, 1024
    // comes to 2048 and passes. At xScale 2 a width of 1024 still gives 8 columns. A width of 2
    // fitted to 320 would need 320 * 256 / 2 = 40960, above the 32767 of a signed 16-bit scale.
    // Two rows placed at -2 end just above the screen, while at -1 the second is still on it.
    const ResultCase cases[] = {
        {"a good picture", smallGif().build(), {}, 0},
        {"GIF89a", smallGifWith([](GifBuilder& g) { g.signature = "GIF89a"; }), {}, 2},
        {"the signature in small letters", smallGifWith([](GifBuilder& g) { g.signature = "gif87a"; }), {}, 2},
        {"a reserved byte that is not 0", smallGifWith([](GifBuilder& g) { g.reserved = 1; }), {}, 2},
        {"a local colour table", smallGifWith([](GifBuilder& g) { g.imageFlags = 0x80; }), {}, 2},
        {"the trailer before any image", smallGifWith([](GifBuilder& g) { g.blocksBefore = {";"}; }), {}, 2},
        {"nothing after the signature", "GIF87a", {}, 2},
        {"a minimum code size of 12", smallGifWith([](GifBuilder& g) { g.minimumCodeSize = 12; }), {}, 2},
        {"256 colours in layout 3", smallGifWith([](GifBuilder& g) { g.bits = 8; }), {3}, 3},
        {"256 colours in layout 4", smallGifWith([](GifBuilder& g) { g.bits = 8; }), {4}, 3},
        {"size bits of 8 without a colour table",
         smallGifWith([](GifBuilder& g) { g.bits = 8, g.globalTable = false; }), {3}, 3},
        {"32 colours in layout 2", smallGifWith([](GifBuilder& g) { g.bits = 5; }), {2}, 3},
        {"16 colours in layout 2", smallGifWith([](GifBuilder& g) { g.bits = 4; }), {2}, 0},
        {"a layout beyond 4", smallGif().build(), {5}, 3},
        {"a layout below 0", smallGif().build(), {-1}, 3},
        {"xScale 1", smallGif().build(), scaled(1, 256), 4},
        {"xScale 2", smallGifWith([](GifBuilder& g) { g.width = 1024; }), scaled(2, 256), 0},
        {"yScale 0", smallGif().build(), scaled(256, 0), 4},
        {"yScale 4095", smallGif().build(), scaled(256, 4095), 0},
        {"yScale 4096", smallGif().build(), scaled(256, 4096), 4},
        {"scaled wider than 2048 pixels", smallGifWith([](GifBuilder& g) { g.width = 1025; }), scaled(512, 256), 4},
        {"4000 pixels wide at 1:1, as the viewer draws", smallGifWith([](GifBuilder& g) { g.width = 4000; }), {}, 4},
        {"2048 pixels wide at 1:1", smallGifWith([](GifBuilder& g) { g.width = 2048; }), {}, 0},
        {"scaled to 2048 pixels, cut at the screen", smallGifWith([](GifBuilder& g) { g.width = 1024; }),
         scaled(512, 256), 0},
        {"wholly right of the screen", smallGif().build(), placed(320, 0), 4},
        {"its first column in the screen's last", smallGif().build(), placed(319, 0), 0},
        {"wholly below the screen", smallGif().build(), placed(0, 200), 4},
        {"wholly above the screen", smallGif().build(), placed(0, -2), 4},
        {"its last row in the screen's first", smallGif().build(), placed(0, -1), 0},
        {"wholly left of the screen", smallGif().build(), placed(-4, 0), 4},
        {"a width of 0", smallGifWith([](GifBuilder& g) { g.width = 0; }), {}, 4},
        {"a width of 0, fitted", smallGifWith([](GifBuilder& g) { g.width = 0; }), scaled(-1, 256), 4},
        {"a height of 0, fitted", smallGifWith([](GifBuilder& g) { g.height = 0; }), scaled(256, -1), 4},
        {"a width of 2, fitted: beyond a 16-bit scale", smallGifWith([](GifBuilder& g) { g.width = 2; }),
         scaled(-1, 256), 4},
        {"a code above the next free code",
         smallGifWith([](GifBuilder& g) { g.data = CodeStream(2).clear().code(1).code(7).end().bytes(); }), {}, 5},
        {"data that ends at the file's end, before the end code",
         smallGifWith([](GifBuilder& g) {
             // The eight literals fill both rows, so the missing end code costs no pixel and the
             // result stays 0.
             g.data = CodeStream(2).literals(kFourByTwo).bytes();
             g.terminated = false;
         }),
         {}, 0},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.what);
        // EXPECT, not ASSERT, so that one wrong result does not hide the cases after it.
        EXPECT_EQ(decodeBytes(c.gif, c.call), c.result);
    }
}

TEST_F(DecoderTest, AMissingFileGives1AndLeavesNoFileBehind) {
    std::string name = "NOTHERE";
    // The decoder writes fitted scales back, so it needs variables here, not constants.
    call.xScale = call.yScale = 256;
    EXPECT_EQ(viewer::decodePicture(files, rt.program, m.writer, name, 0, 0, 0, 0, call.xScale, call.yScale), 1);
    // The name comes back with its extension although the open failed.
    EXPECT_EQ(name, "NOTHERE.GIF");
    // Looking for the picture must not create an empty file under its name.
    EXPECT_EQ(folder.listing(), "");
    EXPECT_EQ(files.freeFileNumber(), 1) << "the number is free again";
}

TEST_F(DecoderTest, ANameWithoutADotGainsTheExtension) {
    folder.write("SUB/PICTURE.GIF", smallGif().build());
    // The dot in the folder's name counts as well: the rule looks at the whole path, so this file
    // is opened without an extension.
    folder.write("DIR.V1/PICTURE", smallGif().build());
    struct NameCase {
        std::string given;
        std::string opened;
    };
    const NameCase cases[] = {{"SUB/PICTURE", "SUB/PICTURE.GIF"}, {"DIR.V1/PICTURE", "DIR.V1/PICTURE"},
                              {"SUB/PICTURE.GIF", "SUB/PICTURE.GIF"}};
    for (const NameCase& c : cases) {
        // A copy, because decodePicture changes the name it is given.
        std::string name = c.given;
        std::int16_t xScale = 256, yScale = 256;
        m.setLayoutMode(0);
        EXPECT_EQ(viewer::decodePicture(files, rt.program, m.writer, name, 0, 0, 0, 0, xScale, yScale), 0) << c.given;
        EXPECT_EQ(name, c.opened);
        // Pixel (1, 0) is colour 1. Pixel (0, 0) would prove nothing, since its colour 0 looks the
        // same as an empty screen.
        EXPECT_EQ(m.screenPixel(0, 1, 0), 1) << c.given;
    }
    // Three decodes later number 1 is free, so each of them closed its file.
    EXPECT_EQ(files.freeFileNumber(), 1);
}

// Colour k is (8k + 3, 4k + 1, 255 - 8k): its colour register, 6 bits a component.
GifBuilder colouredGif(const std::vector<std::uint8_t>& data) {
    GifBuilder gif = smallGif();
    gif.bits = 2;
    // The builder's own colours must go first, or the four below would be added after them.
    gif.palette.clear();
    for (int k = 0; k < 4; ++k) {
        const auto component = [](int value) { return static_cast<std::uint8_t>(value); };
        // The low two bits are set on purpose in red and blue: colour 3 is (27, 13, 231), which
        // cut to 6 bits is (6, 3, 57). Rounding up instead of cutting would give 7 for red.
        gif.palette.push_back(component(8 * k + 3));
        gif.palette.push_back(component(4 * k + 1));
        gif.palette.push_back(component(255 - 8 * k));
    }
    gif.data = data;
    return gif;
}

struct PaletteCase {
    const char* what;
    std::int16_t holdPalette;
    bool badData;
    bool coloured;  // otherwise black
};

TEST_F(DecoderTest, HoldPaletteDecidesWhenTheColoursCome) {
    const std::vector<std::uint8_t> good = CodeStream(2).literals(kFourByTwo).end().bytes();
    // After a clear, 0 to 3 are pixels, 4 is clear, 5 is end and 6 is the next free code, so 7
    // fits in 3 bits but stands for nothing yet.
    const std::vector<std::uint8_t> bad = CodeStream(2).clear().code(1).code(7).end().bytes();
    const PaletteCase cases[] = {
        {"0: at once, whatever follows", 0, true, true},
        {"1: after a good decode", 1, false, true},
        {"1: never after bad data", 1, true, false},
        {"2: never", 2, false, false},
    };
    for (const PaletteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is not checked here; the bad data ends with 5, and only the colours matter.
        decodeBytes(colouredGif(c.badData ? bad : good).build(), {0, c.holdPalette});
        for (int k = 0; k < 4; ++k) {
            // Colours that are held back leave the table's entries black, not as the mode set
            // them: vector<int>(3) is three zeros.
            const std::vector<int> expected = c.coloured ? std::vector<int>{2 * k, k, 63 - 2 * k} : std::vector<int>(3);
            const std::vector<int> dac(std::begin(m.pc.vga.dac[k]), std::end(m.pc.vga.dac[k]));
            EXPECT_EQ(dac, expected) << "colour " << k;
        }
        // The table has four colours, so entry 4 is the first one it must not touch, even when the
        // others are blacked out.
        EXPECT_EQ(m.pc.vga.dac[4][0], 0x2A) << "entries past the table keep the mode's colours";
    }
}

TEST_F(DecoderTest, EgaLayoutsTakeTheColoursIntoThePaletteRegisters) {
    GifBuilder gif = colouredGif(CodeStream(2).literals(kFourByTwo).end().bytes());
    gif.palette[0] = 0xFF;  // colour 0: (FFh, 01h, FFh)
    ASSERT_EQ(decodeBytes(gif.build(), {4}), 0);
    // A palette register has two bits for each component: 04h and 20h for red, 01h and 08h for
    // blue. FFh sets both of its bits, while a green of 01h sets none.
    EXPECT_EQ(m.pc.vga.attribute[0], 0x04 | 0x20 | 0x01 | 0x08);
    // Colour 3 is (27, 13, 231): only blue is strong enough to set bits, and it sets both.
    EXPECT_EQ(m.pc.vga.attribute[3], 0x01 | 0x08);
    EXPECT_EQ(m.pc.vga.attribute[4], 0x04) << "the mode's own palette past the table";
}

// The mode's own palette registers send colours 6 and 8 to 15 to colour registers that no
// table sets; the screen must show the file's colours all the same.
TEST_F(DecoderTest, In640x480Every16ColourPictureColourShowsItsTableColour) {
    viewertest::Picture picture;
    picture.width = 16;
    picture.height = 1;
    picture.bits = 4;
    for (int k = 0; k < 16; ++k) {
        picture.pixels.push_back(static_cast<std::uint8_t>(k));
        // Red and blue change with k and green stays at 101, so the 16 colours all differ and a
        // wrong register cannot pass for the right one. The values stay within a byte: at k = 15
        // they are 240, 101 and 75.
        for (const int component : {16 * k, 101, 255 - 12 * k}) picture.palette.push_back(static_cast<std::uint8_t>(component));
    }
    // With 2 the colours are held back, and all 16 must then show black, though the round before
    // had set them.
    for (const std::int16_t holdPalette : {0, 2}) {
        ASSERT_EQ(decodePicture(picture, {2, holdPalette}), 0);
        machine::Frame frame;
        machine::scanOut(m.pc, frame);
        // The picture lies at the top left corner, so the frame's first 16 pixels are its colours
        // 0 to 15 in order.
        for (int k = 0; k < 16; ++k) {
            std::uint32_t expected = 0xFF000000;
            for (int c = 0; c < 3; ++c) {
                const std::uint8_t shown = holdPalette == 0 ? picture.palette[3 * k + c] >> 2 : 0;
                // Red goes into the lowest byte, green and blue into the next two; the top byte is
                // always FFh.
                expected |= std::uint32_t{machine::expandComponent(shown)} << (8 * c);
            }
            EXPECT_EQ(frame.pixels[k], expected) << "colour " << k << ", holdPalette " << holdPalette;
        }
    }
}

TEST_F(DecoderTest, WithoutAColourTableThePaletteStaysAsTheModeSetIt) {
    GifBuilder gif = smallGif();
    gif.globalTable = false;
    machine::biosSetMode(m.pc, 0x13);
    // A full copy, taken before the decode, so that the decode cannot change what it is compared
    // with.
    const machine::VgaState before = m.pc.vga;
    ASSERT_EQ(decodeBytes(gif.build()), 0);
    EXPECT_EQ(std::memcmp(m.pc.vga.dac, before.dac, sizeof before.dac), 0);
    // The picture is drawn all the same, its pixel values put on the screen as they are.
    EXPECT_EQ(at(3, 0), 3);
}

// The chunk reads run under the program's error trap, as the decoder runs them.
class ImageDataTest : public DecoderTest {};

TEST_F(ImageDataTest, AFailedChunkReadEndsTheData) {
    viewer::ImageData data(files, rt.program, 9);  // a number with no file open: every read fails
    // The failure does not leave nextData as an error: the caller sees an empty piece, the same as
    // at the end of the data, and has to ask readFailed for the reason.
    EXPECT_TRUE(data.nextData().empty());
    EXPECT_TRUE(data.readFailed());
}

// A chunk read can fail, so the next one comes only when the data already read is used up,
// also when a sub-block's length byte is all that is left of a chunk.
TEST_F(ImageDataTest, ReadsTheNextChunkOnlyWhenItsDataIsNeeded) {
    // With their length bytes, the sub-blocks take 256 and 100 bytes, so they fall differently
    // across the end of a chunk.
    for (const std::size_t subBlock : {255u, 99u}) {
        std::string file;
        // Three chunks' worth, so that a reader that runs ahead finds more data and is caught by
        // the position check below.
        while (file.size() < 3 * viewer::kChunkBytes) {
            file += static_cast<char>(subBlock);
            // The bytes depend on their place in the file and repeat every 251, out of step with
            // both block sizes, so data from a wrong place is noticed.
            for (std::size_t i = 0; i < subBlock; ++i) file += static_cast<char>(file.size() % 251);
        }
        folder.write("DATA", file);
        files.openFile("DATA", 1, console::FileMode::binary);
        viewer::ImageData data(files, rt.program, 1);
        const std::size_t blocks = viewer::kChunkBytes / (subBlock + 1);
        const std::size_t rest = viewer::kChunkBytes % (subBlock + 1);
        // One piece holds the chunk's data without the length bytes. A sub-block cut off by the
        // chunk's end gives its rest less the length byte: a rest of 1 is a length byte alone and
        // adds nothing.
        EXPECT_EQ(data.nextData().size(), blocks * subBlock + (rest == 0 ? 0 : rest - 1)) << subBlock;
        std::string next(8, '\0');
        // Reads on from where the data object left file 1, so these bytes show how far it had
        // read.
        files.readBytes(1, next);
        EXPECT_EQ(next, file.substr(viewer::kChunkBytes, 8)) << "the file read no further";
        // Number 1 must be free again before the next round opens it.
        files.closeFile(1);
    }
}

}  // namespace
