// Reading a typed line: echo, Backspace, the 255-character limit and the value the line holds.
#include <gtest/gtest.h>

#include <string>

#include "console_fixture.h"

namespace {

class LineInputTest : public consoletest::ConsoleTest {};

TEST_F(LineInputTest, TheLineHoldsOneValue) {
    const struct {
        const char* typed;
        const char* value;
    } cases[] = {
        {"  Anna  ", "Anna"},
        {"\"Anna, Bob\"", "Anna, Bob"},
        {"  \"  Anna \"  ", "  Anna "},
        {"\"Anna, Bob", "Anna, Bob"},  // a quote left open runs to the end of the line
        {"", ""},
        {"    ", ""},
        {"Anna Bob", "Anna Bob"},
        {"Anna\"s", "Anna\"s"},  // a quote inside a value is a character like any other
    };
    for (const auto& c : cases) {
        typeLater(std::string(c.typed) + "\r");
        EXPECT_EQ(con.readLine(""), c.value) << c.typed;
    }
}

TEST_F(LineInputTest, AnythingAfterTheValueMeansRedoFromStart) {
    for (const char* refused : {"Anna, Bob", "Anna,", ", Anna", "\"Anna\" Bob", "\"Anna\",Bob"}) {
        con.clearScreen();
        con.setCursor(12, 11);
        typeLater(std::string(refused) + "\rBob\r");
        EXPECT_EQ(con.readLine(""), "Bob") << refused;
        EXPECT_EQ(textRow(12), std::string(10, ' ') + refused);
        EXPECT_EQ(textRow(13), "");
        EXPECT_EQ(textRow(14), "Redo from start");
        EXPECT_EQ(textRow(15), "Bob");  // asked again at the cursor, not back at row 12
        EXPECT_EQ(con.cursorRow(), 16);
        EXPECT_EQ(con.cursorColumn(), 1);
    }
}

TEST_F(LineInputTest, ThePromptComesFirstUnchangedAndAgainAfterARedo) {
    typeLater("a,b\rAnna\r");
    EXPECT_EQ(con.readLine("Name? "), "Anna");
    EXPECT_EQ(textRow(1), "Name? a,b");
    EXPECT_EQ(textRow(3), "Redo from start");
    EXPECT_EQ(textRow(4), "Name? Anna");
}

TEST_F(LineInputTest, BackspaceTakesBackTheCharacterBeforeTheCursor) {
    typeLater("\bAb\b\bXc\b\bYz\r");
    EXPECT_EQ(con.readLine(""), "Yz");
    EXPECT_EQ(textRow(1), "Yz");

    // Across the start of a row: x in column 79, y in 80, z wraps to the next row.
    con.setCursor(5, 79);
    typeLater("xyz\b\bq\r");
    EXPECT_EQ(con.readLine(""), "xq");
    EXPECT_EQ(textRow(5), std::string(78, ' ') + "xq");
    EXPECT_EQ(textRow(6), "");
}

// A line typed on row 25 goes on at row 24 while row 25 stays; rows 1 to 24 scroll up.
TEST_F(LineInputTest, BackspaceFindsTheCharacterBeforeTheCursorWhereverTheLineWrapped) {
    const std::string a(80, 'a'), b(80, 'b');
    const struct {
        const char* what;
        int startRow;
        std::string typed;
        int row;  // where the line's start stands after Enter
        std::string shown;
    } cases[] = {
        {"wrapped from row 25", 25, a + "yz\b\b\bq\r", 25, std::string(79, 'a') + "q"},
        {"wrapped from row 24, which scrolled", 24, a + "y\b\bq\r", 23, std::string(79, 'a') + "q"},
        {"from row 25, then from 24 too", 25, a + b + "c" + std::string(82, '\b') + "q\r", 25,
         std::string(79, 'a') + "q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        con.setDisplayMode(0);
        con.setCursor(c.startRow, 1);
        typeLater(c.typed);
        EXPECT_EQ(con.readLine(""), std::string(79, 'a') + "q");
        for (int row = 1; row <= 25; ++row) EXPECT_EQ(textRow(row), row == c.row ? c.shown : "") << "row " << row;
    }
}

TEST_F(LineInputTest, AtMost255CharactersAreTakenAndEveryOneMoreBeeps) {
    typeLater(std::string(255, 'a') + "bcd\b\be\r");
    EXPECT_EQ(con.readLine(""), std::string(253, 'a') + "e");
    EXPECT_EQ(bellsRung, 3);
    EXPECT_EQ(textRow(1), std::string(80, 'a'));
    EXPECT_EQ(textRow(4), std::string(13, 'a') + "e");
}

TEST_F(LineInputTest, KeysWithoutACharacterAndControlKeysAreNoPartOfTheLine) {
    typeLater(machine::Key{0, 72}, 1000);   // Up
    typeLater(machine::Key{0xE0, 75}, 2000);  // the grey Left
    typeLater(machine::Key{27, 1}, 3000);   // Esc
    typeLater("Bo\tb\r", 4000);
    EXPECT_EQ(con.readLine(""), "Bob");
    EXPECT_EQ(textRow(1), "Bob");
}

}  // namespace
