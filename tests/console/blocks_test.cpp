// Image blocks: the five actions, pixel for pixel, and the blocks that are refused.
#include <gtest/gtest.h>

#include <cstring>

#include "console_fixture.h"
#include "console/image_file.h"
#include "console/run_time_error.h"
#include "tests/files/scratch_folder.h"
#include "tests/support/run_time_errors.h"

namespace {

using consoletest::blockBytes;
using consoletest::planesOf;
using consoletest::samePlanes;
using consoletest::pixelAt;
using testsupport::errorNumberOf;

// These names serve the tests that need a known action; the table-driven tests cast plain integers
// instead, so that the numbers themselves, and numbers outside 0 to 4, are put to the test.
constexpr console::BlockAction kInverse = console::BlockAction::inverse;
constexpr console::BlockAction kReplace = console::BlockAction::replace;
constexpr console::BlockAction kXor = console::BlockAction::bitXor;

// Writes display memory directly, not through the adapter, so the background doesn't depend on the
// code under test. With 80 bytes a row and the leftmost pixel in the high bit, x 37, y 11 is byte
// 11 * 80 + 4 = 884 under bit 0x04. Only the 640-wide planar modes have this layout.
void setPixel(machine::MachineState& pc, int x, int y, int colour) {
    const int offset = y * 80 + x / 8;
    const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
    for (int plane = 0; plane < 4; ++plane) {
        std::uint8_t& byte = pc.vga.planes[plane][offset];
        // The bit is cleared where the colour lacks it as well as set where it has it, so painting
        // over an earlier colour leaves none of its planes behind.
        byte = static_cast<std::uint8_t>(((colour >> plane) & 1) ? byte | bit : byte & ~bit);
    }
}

// Neighbours differ by 3 across and 5 down, modulo 16, so a block drawn one column or row off
// meets other colours. Sixteen pixels in a row take all sixteen colours.
int screenColour(int x, int y) { return (x * 3 + y * 5) % 16; }

class BlocksTest : public consoletest::ConsoleTest {
protected:
    // Mode 9 gives the 640 x 350 screen and the 80-byte rows that setPixel, paintScreen and the
    // default of pixelAt count on.
    void SetUp() override { con.setDisplayMode(9); }

    // A storage holding one block at element 1.
    console::BlockStorage storageWith(const std::vector<std::uint8_t>& block, int spareBytes = 0) {
        // The size is rounded up to whole 4-byte elements, and with a lower bound of 1 the upper
        // bound equals their number. The 13 x 5 block takes 4 + 4 * 2 * 5 = 44 bytes, hence 11
        // elements.
        console::BlockStorage storage(1, static_cast<int>((block.size() + spareBytes + 3) / 4));
        std::memcpy(storage.bytes().data(), block.data(), block.size());
        return storage;
    }
    void paintScreen() {
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) setPixel(pc, x, y, screenColour(x, y));
        }
    }
};

// A width of 13 is no multiple of 8: each plane row takes two bytes, the last three bits of which
// are padding.
constexpr int kWidth = 13;
constexpr int kHeight = 5;

// Colours differ from column to column and from row to row, so swapped rows, swapped planes or a
// shifted bit give a wrong colour somewhere.
int blockColour(int c, int r) { return (c * 7 + r * 11) % 16; }

std::vector<int> blockColours() {
    // Row by row, the order in which blockBytes looks up colour r * width + column.
    std::vector<int> colours;
    for (int r = 0; r < kHeight; ++r) {
        for (int c = 0; c < kWidth; ++c) colours.push_back(blockColour(c, r));
    }
    return colours;
}

// The codes as the programs pass them: each code must be its action.
struct ActionCase {
    int action;
    int x;  // byte-aligned and not, so the block's bits straddle screen bytes
    // Gives the expected colour from the screen's old colour and the block's, in that order.
    int (*combine)(int screen, int block);
};

class BlockActions : public BlocksTest, public testing::WithParamInterface<ActionCase> {};

TEST_P(BlockActions, CombineEveryPixelAndTouchNoOther) {
    const ActionCase& c = GetParam();
    const console::BlockStorage storage = storageWith(blockBytes(kWidth, kHeight, blockColours()));
    paintScreen();
    constexpr int kTop = 11;
    con.drawBlock(static_cast<float>(c.x), kTop, storage, 1, static_cast<console::BlockAction>(c.action));
    // Mismatches are counted and reported once, since an expectation for each of the 224,000
    // pixels could flood the output.
    int wrong = 0;
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool inside = x >= c.x && x < c.x + kWidth && y >= kTop && y < kTop + kHeight;
            // Pixels outside the block must still show the painted pattern, so a stray write
            // anywhere on the screen counts as wrong too.
            const int expected = inside ? c.combine(screenColour(x, y), blockColour(x - c.x, y - kTop)) : screenColour(x, y);
            wrong += pixelAt(pc, x, y) != expected;
        }
    }
    EXPECT_EQ(wrong, 0) << "action " << c.action << " at x " << c.x;
}

int orOf(int s, int b) { return s | b; }
int andOf(int s, int b) { return s & b; }
// Taking the colour from 15 flips all four plane bits; what was on the screen plays no part.
int inverseOf(int, int b) { return 15 - b; }
int replaceOf(int, int b) { return b; }
int xorOf(int s, int b) { return s ^ b; }

// At x 37 the 13 pixels run to 49, so two block bytes spread over screen bytes 4, 5 and 6. At 40
// they start on a byte, at 627 they end on the last column, 639, and at 0 they touch the left and
// not the right edge.
INSTANTIATE_TEST_SUITE_P(FiveActions, BlockActions,
                         testing::Values(ActionCase{0, 37, orOf}, ActionCase{1, 37, andOf}, ActionCase{2, 37, inverseOf},
                                         ActionCase{3, 37, replaceOf}, ActionCase{4, 37, xorOf},
                                         ActionCase{3, 40, replaceOf}, ActionCase{4, 41, xorOf},
                                         ActionCase{2, 627, inverseOf}, ActionCase{0, 0, orOf}));

TEST_F(BlocksTest, InverseTurnsColourFiveIntoTen) {
    const console::BlockStorage storage = storageWith(blockBytes(1, 1, {5}));
    // Colour 5 is 0101 in the planes, and its inverse 1010 is 10.
    con.drawBlock(100, 100, storage, 1, kInverse);
    EXPECT_EQ(pixelAt(pc, 100, 100), 10);
}

TEST_F(BlocksTest, XorTwiceRestoresTheScreen) {
    const console::BlockStorage storage = storageWith(blockBytes(kWidth, kHeight, blockColours()));
    paintScreen();
    const auto before = planesOf(pc);
    con.drawBlock(203, 77, storage, 1, kXor);
    // Without this check, a drawBlock that did nothing at all would pass the one after the second
    // drawing.
    EXPECT_FALSE(samePlanes(pc, *before));
    con.drawBlock(203, 77, storage, 1, kXor);
    EXPECT_TRUE(samePlanes(pc, *before));
}

TEST_F(BlocksTest, ThePixelsPastTheWidthNeverReachTheScreen) {
    // 20 wide: 3 bytes a plane row, of which the third byte's 4 low bits are no pixels.
    std::vector<std::uint8_t> block{20, 0, 2, 0};
    // Every data bit is set, padding included, so the block's pixels have colour 15 and a padding
    // bit that got drawn would show up just as brightly.
    block.resize(4 + 4 * 3 * 2, 0xFF);
    ASSERT_EQ(block.size(), 28u);
    const console::BlockStorage storage = storageWith(block);
    // Once on a byte boundary and once shifted: at 5 the pixels end at 24 and the padding would
    // land on 25 to 28, still within the 32 pixels checked.
    for (const int x : {0, 5}) {
        con.clearScreen();
        con.drawBlock(static_cast<float>(x), 0, storage, 1, kReplace);
        for (int px = 0; px < 32; ++px) {
            EXPECT_EQ(pixelAt(pc, px, 1), px >= x && px < x + 20 ? 15 : 0) << "at " << x << ", pixel " << px;
        }
        // The block has two rows, 0 and 1, so row 2 must stay black.
        EXPECT_EQ(pixelAt(pc, x, 2), 0);
    }
}

TEST_F(BlocksTest, SingleCoordinatesRoundHalvesToEven) {
    const console::BlockStorage storage = storageWith(blockBytes(1, 1, {9}));
    // The two halves together pin the rule down: rounding halves up would put 10.5 on pixel 11,
    // and cutting the fraction off would put 11.5 on 11.
    const struct {
        float x;
        int pixel;
    } cases[] = {{10.5f, 10}, {11.5f, 12}, {12.4f, 12}, {12.6f, 13}};
    for (const auto& c : cases) {
        // 11.5 and 12.4 share pixel 12, so without clearing, the second could pass on what the
        // first had left there.
        con.clearScreen();
        con.drawBlock(c.x, 3, storage, 1, kReplace);
        EXPECT_EQ(pixelAt(pc, c.pixel, 3), 9) << c.x;
    }
}

TEST_F(BlocksTest, BlocksLieAtTheirElementFromTheLowerBound) {
    const std::vector<std::uint8_t> block = blockBytes(2, 1, {3, 12});
    // Element lowerBound + 1000 lies 4000 bytes in whatever the bound is; for -7 that is element
    // 993. Using the element number itself as the offset would fail for at least two of the three.
    for (const int lowerBound : {1, 0, -7}) {
        console::BlockStorage storage(lowerBound, lowerBound + 3000);
        std::memcpy(storage.bytes().data() + 1000 * 4, block.data(), block.size());
        con.clearScreen();
        con.drawBlock(50, 60, storage, lowerBound + 1000, kReplace);
        EXPECT_EQ(pixelAt(pc, 50, 60), 3) << lowerBound;
        EXPECT_EQ(pixelAt(pc, 51, 60), 12) << lowerBound;
    }
}

TEST_F(BlocksTest, TheWholeScreenFitsOnlyAtTheOrigin) {
    // The biggest block this screen can hold: 4 + 4 * 80 * 350 = 112,004 bytes. Moving it by one
    // pixel either way is among the refused cases below.
    const console::BlockStorage storage = storageWith(blockBytes(640, 350, std::vector<int>(640 * 350, 6)));
    con.drawBlock(0, 0, storage, 1, kReplace);
    EXPECT_EQ(pixelAt(pc, 639, 349), 6);
}

TEST_F(BlocksTest, RefusedBlocksRaiseIllegalFunctionCallAndDrawNothing) {
    const console::BlockStorage screenSized = storageWith(blockBytes(640, 350, std::vector<int>(640 * 350, 6)));
    const console::BlockStorage small = storageWith(blockBytes(24, 30, std::vector<int>(24 * 30, 9)));
    // Width 0, height 5: the header alone fills the storage. The next block is its counterpart,
    // with a width of 8, no height and four bytes of data that must not be drawn.
    const console::BlockStorage noWidth = storageWith({0, 0, 5, 0});
    const console::BlockStorage noHeight = storageWith({8, 0, 0, 0, 1, 2, 3, 4});
    // Declares 24 x 30 (364 bytes) but the storage ends 4 bytes early.
    std::vector<std::uint8_t> truncated = blockBytes(24, 30, std::vector<int>(24 * 30, 9));
    truncated.resize(truncated.size() - 4);
    const console::BlockStorage shortStorage = storageWith(truncated);
    const console::BlockStorage headerOnly(1, 1);  // 4 bytes: a header and nothing after it

    // The table refers to the storages rather than copying them, so they have to be declared
    // before it and outlive the loop.
    const struct {
        const char* what;
        const console::BlockStorage& storage;
        float x, y;
        int element, action;
    } cases[] = {
        {"640 x 350 at x 1", screenSized, 1, 0, 1, 3},
        {"640 x 350 at y 1", screenSized, 0, 1, 1, 3},
        {"x -1", small, -1, 0, 1, 3},
        {"y -1", small, 0, -1, 1, 3},
        {"x -0.6 rounds to -1", small, -0.6f, 0, 1, 3},
        {"right edge 640", small, 617, 0, 1, 3},
        {"bottom edge 350", small, 0, 321, 1, 3},
        {"zero width", noWidth, 0, 0, 1, 3},
        {"zero height", noHeight, 0, 0, 1, 3},
        {"rows past the storage's end", shortStorage, 0, 0, 1, 3},
        {"element past the upper bound", small, 0, 0, 1000, 3},
        {"element below the lower bound", small, 0, 0, 0, 3},
        {"action 5", small, 0, 0, 1, 5},
        {"action -1", small, 0, 0, 1, -1},
    };
    // One picture taken before the loop serves all cases: if a refused call had drawn even part of
    // its block before raising the error, the comparison after the loop would show it.
    paintScreen();
    const auto before = planesOf(pc);
    for (const auto& c : cases) {
        const auto action = static_cast<console::BlockAction>(c.action);
        EXPECT_EQ(errorNumberOf([&] { con.drawBlock(c.x, c.y, c.storage, c.element, action); }), 5) << c.what;
    }
    EXPECT_TRUE(samePlanes(pc, *before));
    // The last corner that still fits, and a zero-sized block's header read from a 4-byte storage.
    EXPECT_EQ(errorNumberOf([&] { con.drawBlock(616, 320, small, 1, kReplace); }), 0);
    // With both size fields zero, there is no block to draw, even though the header itself can be
    // read.
    EXPECT_EQ(errorNumberOf([&] { con.drawBlock(0, 0, headerOnly, 1, kReplace); }), 5);
}

TEST_F(BlocksTest, OnlyThePlanarModesTakeBlocks) {
    const console::BlockStorage storage = storageWith(blockBytes(8, 1, std::vector<int>(8, 4)));
    con.setDisplayMode(12);
    EXPECT_EQ(errorNumberOf([&] { con.drawBlock(0, 470, storage, 1, kReplace); }), 0);  // below row 349: this screen is taller
    EXPECT_EQ(pixelAt(pc, 0, 470), 4);
    // Mode 0 is text and mode 13 has 256 colours; neither has the four-plane picture a block is
    // made for.
    for (const int mode : {0, 13}) {
        con.setDisplayMode(mode);
        EXPECT_EQ(errorNumberOf([&] { con.drawBlock(0, 0, storage, 1, kReplace); }), 5) << mode;
    }
}

TEST(BlockStorage, BoundsAndBlockHeaders) {
    EXPECT_THROW(console::BlockStorage(5, 4), console::RunTimeError);
    // Both bounds are included, so -2 to 2 makes five elements, or 20 bytes. What from returns
    // runs from the element to the end of the storage, not just over that one element.
    console::BlockStorage storage(-2, 2);
    EXPECT_EQ(storage.bytes().size(), 20u);
    EXPECT_EQ(storage.from(-2).size(), 20u);
    EXPECT_EQ(storage.from(2).size(), 4u);
    EXPECT_THROW(storage.from(3), console::RunTimeError);

    // A 20 x 2 block needs 4 + 4 * 3 * 2 = 28 bytes: 7 elements.
    console::BlockStorage exact(1, 7);
    // Width and height are 16-bit values with the low byte first, at bytes 0 and 2. The high bytes
    // are left at the zero the storage starts with.
    exact.bytes()[0] = 20;
    exact.bytes()[2] = 2;
    const console::ImageBlock block = console::blockAt(exact, 1).value();
    EXPECT_EQ(block.width, 20);
    EXPECT_EQ(block.height, 2);
    EXPECT_EQ(block.bytesPerPlaneRow(), 3);
    EXPECT_EQ(block.rows.size(), 24u);
    console::BlockStorage oneShort(1, 6);
    // Copying the header alone is enough: six elements hold 24 of the 28 bytes it calls for, so
    // blockAt returns nothing.
    std::memcpy(oneShort.bytes().data(), exact.bytes().data(), 4);
    EXPECT_FALSE(console::blockAt(oneShort, 1));
    // An element outside the bounds gives an empty result here, whereas from throws for it.
    EXPECT_FALSE(console::blockAt(exact, 8));
    EXPECT_FALSE(console::blockAt(exact, 0));
}

// A block that cannot be drawn, for any reason, names the image file loaded at its element or
// nearest below it.
TEST_F(BlocksTest, AnErrorNamesTheImageFileTheBlockCameFrom) {
    tests::ScratchFolder folder;
    const std::vector<std::uint8_t> block = blockBytes(8, 1, std::vector<int>(8, 9));
    // Built from a list of characters because a string literal would end at its first zero byte.
    // The block's length, 8, fits the single byte it is given here; a block of 256 bytes or more
    // would not.
    std::string file = {'\xFD', 0, 0, 0, 0, static_cast<char>(block.size()), 0};
    file.append(block.begin(), block.end());
    folder.write("FIRST.003", file);
    folder.write("SECOND.004", file);
    console::BlockStorage storage(1, 3000);
    // The files go to elements 1 and 1001, leaving everything from 1003 on unloaded, so elements
    // 2001 and 3000 have SECOND.004 as the nearest file below.
    console::loadImageFile("FIRST.003", storage, 1);
    console::loadImageFile("SECOND.004", storage, 1001);
    storage.from(3000)[0] = 8;  // an 8 x 1 header in the last element: its rows pass the end
    storage.from(3000)[2] = 1;
    // Filled by copying bytes, not by loading, so its error has no file to name.
    const console::BlockStorage neverLoaded = storageWith(block);
    // At x 633, eight pixels would end at 641, one past the edge. An x of 40000 is no 16-bit
    // number and gives error 6 rather than 5, yet still names the file.
    const struct {
        const char* what;
        const console::BlockStorage& storage;
        int element;
        float x;
        int action;
        int number;
        const char* named;
    } cases[] = {
        {"passes the right edge", storage, 1, 633, 3, 5, "FIRST.003"},
        {"passes the right edge", storage, 1001, 633, 3, 5, "SECOND.004"},
        {"zero width", storage, 2001, 0, 3, 5, "SECOND.004"},
        {"rows past the end", storage, 3000, 0, 3, 5, "SECOND.004"},
        {"element past the end", storage, 3001, 0, 3, 5, "SECOND.004"},
        {"action 5", storage, 1, 0, 5, 5, "FIRST.003"},
        {"x past 32767", storage, 1, 40000, 3, 6, "FIRST.003"},
        {"passes the right edge", neverLoaded, 1, 633, 3, 5, ""},
    };
    for (const auto& c : cases) {
        // Run twice for each case, once for the number and once for the name, which works because
        // a refused drawing changes nothing.
        const auto draw = [&] { con.drawBlock(c.x, 0, c.storage, c.element, static_cast<console::BlockAction>(c.action)); };
        EXPECT_EQ(errorNumberOf(draw), c.number) << c.what << " " << c.element;
        // The substitute text keeps a drawing that raised no error apart from an error with an
        // empty name.
        EXPECT_EQ(testsupport::errorFileNameOf(draw).value_or("(no error)"), c.named) << c.what << " " << c.element;
    }
}

}  // namespace
