// Text on the screen: the cursor and its column-81 state, line ends, the row-25 rule, scrolling,
// colours, and glyphs drawn into the 640x350 mode's cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "console_fixture.h"
#include "machine/bios_font.h"
#include "tests/support/run_time_errors.h"

namespace {

using consoletest::pixelAt;
using testsupport::errorNumberOf;

// Every pixel of the 8x14 cell: the glyph's in the colour, the rest in colour 0.
int wrongCellPixels(const machine::MachineState& pc, int row, int column, char character, int colour) {
    // Row and column count from 1 as the cursor does. Row 3, column 10 covers x 72 to 79 and y 28
    // to 41. The result is a count, so 0 means that glyph and background both match.
    int wrong = 0;
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Bit 7 of a glyph byte is its leftmost pixel. The cast matters for characters from
            // 128 on, such as \xC4: where char is signed, they would index before the start of the
            // font table.
            const bool ink = (machine::kFont8x14[static_cast<std::uint8_t>(character)][y] >> (7 - x)) & 1;
            wrong += pixelAt(pc, (column - 1) * 8 + x, (row - 1) * 14 + y) != (ink ? colour : 0);
        }
    }
    return wrong;
}

class TextOutputTest : public consoletest::ConsoleTest {
protected:
    // Column 81 is a legal result here: it means that the last character filled column 80 and the
    // move to the next row is still to come.
    void expectCursor(int row, int column) {
        EXPECT_EQ(con.cursorRow(), row);
        EXPECT_EQ(con.cursorColumn(), column);
    }
    // Gives rows 1 to 24 texts that differ, so a later scroll can be read off by the numbers.
    // Printing without a line end keeps row 24 from scrolling while the rows are being filled.
    void fillRows() {
        for (int row = 1; row <= 24; ++row) {
            con.setCursor(row, 1);
            con.printText("Line " + std::to_string(row), false);
        }
    }
};

// A refused position must leave the cursor as it was, even when just one of the two values is bad.
// A value left out keeps the current one: row 3 alone moves (25, 80) to (3, 80).
TEST_F(TextOutputTest, CursorPositionsOutsideTheGridAreRefused) {
    con.setCursor(7, 9);
    const struct {
        std::optional<int> row, column;
    } refused[] = {{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, std::nullopt}, {std::nullopt, 200}, {30, 90}};
    for (const auto& c : refused) {
        EXPECT_EQ(errorNumberOf([&] { con.setCursor(c.row, c.column); }), 5);
        expectCursor(7, 9);
    }
    con.setCursor(25, 80);
    expectCursor(25, 80);
    con.setCursor(3, std::nullopt);
    expectCursor(3, 80);
    con.setCursor(std::nullopt, 12);
    expectCursor(3, 12);
    // The machine counts from 0, so row 3, column 12 is stored as 2 and 11.
    EXPECT_EQ(pc.bios.cursorRow, 2);
    EXPECT_EQ(pc.bios.cursorColumn, 11);
}

// The whole item is measured against the columns left before its first character is drawn. From
// column 75 there are six, 75 to 80: six characters stay on row 3, while ten move together to row
// 4 instead of being split.
TEST_F(TextOutputTest, AnItemThatDoesNotFitStartsOnTheNextRow) {
    const struct {
        int column;
        const char* text;
        int row, startColumn, endColumn;  // where it lands, and the cursor after it
    } cases[] = {
        {75, "0123456789", 4, 1, 11},  // 10 characters, 6 columns left
        {75, "012345", 3, 75, 81},     // exactly fits: the column becomes 81
        {80, "AB", 4, 1, 3},
        {80, "A", 3, 80, 81},
        {1, "", 3, 1, 1},
    };
    for (const auto& c : cases) {
        con.clearScreen();
        con.setCursor(3, c.column);
        con.printText(c.text, false);
        expectCursor(c.row, c.endColumn);
        const std::string row = textRow(c.row);
        // The row text comes without its trailing blanks and may be shorter than the start column.
        // Limiting the position to its size keeps substr from throwing, so a wrong result shows up
        // as a failed comparison.
        EXPECT_EQ(row.substr(std::min<std::size_t>(row.size(), static_cast<std::size_t>(c.startColumn - 1))), c.text)
            << c.column << " " << c.text;
    }
}

// A full row followed by a line end must move down one row, not two: the move pending at column 81
// and the line end count as one. Without a line end, the cursor waits at column 81 until "z"
// comes, which lands in column 1 of row 9.
TEST_F(TextOutputTest, ColumnEightyOneMovesOnBeforeTheNextCharacterOnly) {
    con.setCursor(5, 1);
    con.printText(std::string(80, 'x'), true);
    expectCursor(6, 1);
    EXPECT_EQ(textRow(5), std::string(80, 'x'));
    EXPECT_EQ(textRow(6), "");

    con.setCursor(8, 1);
    con.printText(std::string(80, 'y'), false);
    expectCursor(8, 81);
    con.printText("z", false);
    expectCursor(9, 2);
    EXPECT_EQ(textRow(9), "z");
}

// The line end does not clear or move row 25. Rows 2 to 24 go up by one, row 24 becomes blank, and
// the cursor goes on there, so further text does not overwrite the message.
TEST_F(TextOutputTest, ALineEndOnRowTwentyFiveScrollsTheRowsAboveIt) {
    fillRows();
    con.setCursor(25, 1);
    con.printText("...Loading...", true);
    EXPECT_EQ(textRow(25), "...Loading...");
    for (int row = 1; row <= 23; ++row) EXPECT_EQ(textRow(row), "Line " + std::to_string(row + 1));
    EXPECT_EQ(textRow(24), "");
    expectCursor(24, 1);
}

// The first line end starts on row 23 and just moves the cursor. The second starts on row 24, the
// last row of the scrolling part, so the text moves up and the cursor stays.
TEST_F(TextOutputTest, LineEndsMoveDownUntilRowTwentyFourThenScroll) {
    fillRows();
    con.setCursor(23, 1);
    con.printText("", true);
    expectCursor(24, 1);
    EXPECT_EQ(textRow(1), "Line 1");
    con.printText("", true);
    expectCursor(24, 1);
    EXPECT_EQ(textRow(1), "Line 2");
    EXPECT_EQ(textRow(23), "Line 24");
}

TEST_F(TextOutputTest, NumbersPrintWithTheirSignPositionAndABlank) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{0, " 0 "}, {-1, "-1 "}, {12, " 12 "}, {42.3f, " 42.3 "}, {1e7f, " 1E+07 "}};
    for (const auto& c : cases) {
        con.clearScreen();
        con.printNumber(c.value, false);
        // The blank after a number is lost in the row text but still shows in the cursor column,
        // so it is put back from there. After " 0 " the cursor is in column 4 and the row text has
        // two characters, which gives 4 - 1 - 2 = 1 blank.
        EXPECT_EQ(textRow(1) + std::string(static_cast<std::size_t>(con.cursorColumn() - 1) - textRow(1).size(), ' '),
                  c.text);
    }
    con.clearScreen();
    con.printNumber(-32768, true);
    EXPECT_EQ(textRow(1), "-32768");
    expectCursor(2, 1);
}

// The background goes into the high half of the attribute and the foreground into the low half: 14
// on 1 is 0x1E. Foregrounds from 16 on set bit 7 as well, so 20 is 16 + 4 and gives 0x84. The last
// case names background 0 because the 1 set before it would otherwise stay.
TEST_F(TextOutputTest, TextModeAttributesFollowTheColour) {
    const struct {
        int foreground;
        std::optional<int> background;
        std::uint8_t attribute;
    } cases[] = {{15, std::nullopt, 0x0F}, {7, std::nullopt, 0x07}, {14, 1, 0x1E}, {20, 0, 0x84}};
    for (const auto& c : cases) {
        con.setCursor(1, 1);
        con.setTextColour(c.foreground, c.background);
        con.printText("A", false);
        EXPECT_EQ(pc.bios.text[0][0].attribute, c.attribute) << c.foreground;
    }
    EXPECT_EQ(errorNumberOf([&] { con.setTextColour(32, {}); }), 5);
    EXPECT_EQ(errorNumberOf([&] { con.setTextColour(1, 16); }), 5);
}

// The three refused calls come between setting colour 6 and printing, so the glyph proves that
// none of them changed the colour. In the third, foreground 14 is valid by itself but must not be
// taken over when background 64 is refused.
TEST_F(TextOutputTest, GraphicsTextColoursAreCheckedFirstAndTheBackgroundIsColourZerosDisplayColour) {
    con.setDisplayMode(9);
    con.setTextColour(6, {});
    EXPECT_EQ(errorNumberOf([&] { con.setTextColour(16, {}); }), 5);
    EXPECT_EQ(errorNumberOf([&] { con.setTextColour(-1, {}); }), 5);
    EXPECT_EQ(errorNumberOf([&] { con.setTextColour(14, 64); }), 5);
    con.printText("A", false);
    EXPECT_EQ(wrongCellPixels(pc, 1, 1, 'A', 6), 0);
    EXPECT_EQ(pc.vga.attribute[0], 0);
    // In this mode the background is no property of the character: it goes into attribute register
    // 0, which decides how pixels of colour 0 look, including those already drawn.
    con.setTextColour(15, 1);
    EXPECT_EQ(pc.vga.attribute[0], 1);
}

// The grey box makes a glyph drawn without its background visible, since grey would remain between
// the strokes. The three cells cover x 72 to 95 and y 28 to 41, and the pixels probed afterwards
// lie directly outside each of the four edges.
TEST_F(TextOutputTest, GraphicsTextStandsOnBlackCellsOverWhatWasDrawn) {
    con.setDisplayMode(9);
    con.fillBox(0, 0, 639, 349, 7);
    con.setTextColour(14, 0);
    con.setCursor(3, 10);
    con.printText("A\xC4g", false);
    EXPECT_EQ(wrongCellPixels(pc, 3, 10, 'A', 14), 0);
    EXPECT_EQ(wrongCellPixels(pc, 3, 11, '\xC4', 14), 0);
    EXPECT_EQ(wrongCellPixels(pc, 3, 12, 'g', 14), 0);
    // The neighbours keep the grey, also in the rows just above and below the cells.
    EXPECT_EQ(pixelAt(pc, 71, 30), 7);
    EXPECT_EQ(pixelAt(pc, 96, 30), 7);
    EXPECT_EQ(pixelAt(pc, 80, 27), 7);
    EXPECT_EQ(pixelAt(pc, 80, 42), 7);
}

TEST_F(TextOutputTest, GraphicsScrollingMovesTheWindowUpOneCellRow) {
    con.setDisplayMode(9);
    con.fillBox(0, 0, 639, 349, 7);
    con.setCursor(2, 5);
    con.printText("Q", false);
    con.setCursor(25, 1);
    con.printText("...Loading...", true);
    EXPECT_EQ(wrongCellPixels(pc, 1, 5, 'Q', 15), 0);
    EXPECT_EQ(wrongCellPixels(pc, 25, 1, '.', 15), 0);
    EXPECT_EQ(pixelAt(pc, 0, 0), 7);
    // Row 24 is cleared to colour 0; the grey below row 25's text is untouched.
    for (const int y : {322, 328, 335}) EXPECT_EQ(pixelAt(pc, 300, y), 0) << y;
    EXPECT_EQ(pixelAt(pc, 300, 321), 7);
    EXPECT_EQ(pixelAt(pc, 300, 336), 7);
    EXPECT_EQ(pixelAt(pc, 639, 349), 7);
}

// Every byte of the window moves, in the text page and in each 16-colour mode: a pattern with no
// repeat shows a byte lost or misplaced anywhere, the last bytes of a row too.
TEST_F(TextOutputTest, ScrollingMovesEveryByteOfTheWindowUpOneCellRow) {
    // With i * 7 alone the bytes would repeat after 256; the i / 251 term shifts that cycle, so
    // data from a wrong distance does not match.
    const auto pattern = [](std::size_t i) { return static_cast<std::uint8_t>(i * 7 + i / 251 + 1); };
    {
        SCOPED_TRACE("text");
        // Seen as plain bytes, the text page is checked for its attributes as well as its
        // characters.
        auto* cells = reinterpret_cast<std::uint8_t*>(pc.bios.text);
        for (std::size_t i = 0; i < sizeof pc.bios.text; ++i) cells[i] = pattern(i);
        con.setCursor(24, 1);
        con.printText("", true);
        constexpr std::size_t kRowBytes = sizeof pc.bios.text[0];
        for (std::size_t i = 0; i < 23 * kRowBytes; ++i) ASSERT_EQ(cells[i], pattern(i + kRowBytes)) << i;
        // Just the characters of the cleared row are checked; its attributes are left open here.
        for (const machine::TextCell& cell : pc.bios.text[23]) ASSERT_EQ(cell.character, ' ');
        for (std::size_t i = 24 * kRowBytes; i < sizeof pc.bios.text; ++i) ASSERT_EQ(cells[i], pattern(i)) << i;
    }
    // Each plane holds one bit per pixel, so a line of 320 pixels takes 40 bytes and one of 640
    // takes 80.
    const struct {
        int mode;
        int height;
        int bytesPerRow;
    } modes[] = {{7, 200, 40}, {9, 350, 80}, {12, 480, 80}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        con.setDisplayMode(m.mode);
        for (auto& plane : pc.vga.planes)
            for (std::size_t i = 0; i < machine::kPlaneBytes; ++i) plane[i] = pattern(i + (&plane - pc.vga.planes) * 3);
        // Scrolling changes the planes in place, so the expected bytes must come from a copy taken
        // before it.
        const std::unique_ptr<machine::MachineState> before = consoletest::planesOf(pc);
        con.setCursor(24, 1);
        con.printText("", true);
        const int bottom = std::min(24 * 14, m.height);  // the window ends above row 25
        for (int plane = 0; plane < 4; ++plane) {
            for (int y = 0; y < m.height; ++y) {
                for (int x = 0; x < m.bytesPerRow; ++x) {
                    const std::size_t at = static_cast<std::size_t>(y * m.bytesPerRow + x);
                    const std::uint8_t expected = y < bottom - 14  ? before->vga.planes[plane][at + 14 * m.bytesPerRow]
                                                  : y >= 23 * 14 && y < bottom ? std::uint8_t{0}
                                                                               : before->vga.planes[plane][at];
                    // ASSERT ends the test at the first wrong byte, so a lost row does not flood
                    // the output with thousands of failures.
                    ASSERT_EQ(pc.vga.planes[plane][at], expected) << "plane " << plane << ", row " << y << ", byte " << x;
                }
            }
        }
    }
}

// The machine has no column 81, so a full row leaves its cursor on the last column, stored as 79.
// Reading that back blindly would turn 81 into 80 and let the next character overwrite the row's
// last one. The position is therefore taken over just when it differs from the one the console
// left.
TEST_F(TextOutputTest, TheMachineShowsTheCursorAndAChildsMoveIsTakenOver) {
    con.setCursor(10, 1);
    con.printText(std::string(80, '-'), false);
    expectCursor(10, 81);
    EXPECT_EQ(pc.bios.cursorRow, 9);
    EXPECT_EQ(pc.bios.cursorColumn, 79);

    con.takeCursorFromMachine();  // nobody moved it: column 81 stands
    expectCursor(10, 81);

    pc.bios.cursorRow = 4;  // a child program printed meanwhile
    pc.bios.cursorColumn = 9;
    con.takeCursorFromMachine();
    expectCursor(5, 10);
    con.printText("x", false);
    EXPECT_EQ(textRow(5), std::string(9, ' ') + "x");
}

// The bell still has time to run when beep returns, so the call does not wait for it to finish.
// The empty row shows that no character was printed for it.
TEST_F(TextOutputTest, TheBellLeavesTheCursorWhereItIs) {
    con.setCursor(4, 6);
    con.beep();
    expectCursor(4, 6);
    EXPECT_GT(pc.timer.bellEndsAtClocks, pc.session.nowClocks);
    EXPECT_EQ(textRow(4), "");
}

}  // namespace
