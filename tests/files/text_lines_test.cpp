// Number lines and string lines: their bytes on disk, their round trips, and reading text that
// other hands wrote.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "console/files.h"
#include "tests/files/scratch_folder.h"
#include "tests/support/run_time_errors.h"

namespace {

using console::FileMode;
using console::FileTable;

// Writes and reads text through a file table and checks the bytes on disk, the values that come
// back and the error at the end. Relative names given to openFile land in the scratch folder
// because that folder is the current directory while it lives, so it is declared before the table
// and outlives it. The reading tests put hand-made bytes in place first and then take items or
// whole lines off them in order. Running past the last one must raise error 62, which also proves
// that nothing was left over.
TEST(TextLines, LinesOnDiskAreTheTextAndCrLf) {
    tests::ScratchFolder folder;
    FileTable files;
    files.openFile("lines.txt", 1, FileMode::output);
    files.writeNumberLine(1, 12);
    files.writeNumberLine(1, -4);
    files.writeNumberLine(1, 0);
    files.writeNumberLine(1, 16777215);
    files.writeNumberLine(1, 42.3f);
    files.writeStringLine(1, "Ann");
    files.writeStringLine(1, "");
    // Blanks, comma and quotes must reach the disk as they are, with no quoting added.
    files.writeStringLine(1, " a, \"b\" ");
    files.closeFile(1);
    EXPECT_EQ(folder.read("lines.txt"),
              " 12 \r\n-4 \r\n 0 \r\n 1.677722E+07 \r\n 42.3 \r\nAnn\r\n\r\n a, \"b\" \r\n");
}

// The game's records and level files alternate numbers and names; every value comes back.
TEST(TextLines, NumbersAndStringsComeBackAsWritten) {
    struct Line {
        const char* text;  // a string line, or nullptr for a number line
        float written;
        // Differs from written where the number's text keeps too few digits: 16777215 goes out as
        // 1.677722E+07 and returns as 16777220.
        float readBack;
    };
    const Line lines[] = {
        {nullptr, -4, -4},
        {"  blanks at both ends  ", 0, 0},
        {nullptr, 42.3f, 42.3f},
        {"commas, and, more,", 0, 0},
        {nullptr, 16777215, 16777220},
        {"\"double quotes\"", 0, 0},
        {nullptr, 0.1f, 0.1f},
        {"", 0, 0},
        {nullptr, 1e-8f, 1e-8f},
        {nullptr, -FLT_MAX, -3.402823e38f},
        {nullptr, 1234567, 1234567},
        {"1,2 3", 0, 0},
    };
    tests::ScratchFolder folder;
    FileTable files;
    files.openFile("SKAvrn.002", 1, FileMode::output);
    for (const Line& line : lines) {
        if (line.text == nullptr) {
            files.writeNumberLine(1, line.written);
        } else {
            files.writeStringLine(1, line.text);
        }
    }
    files.closeFile(1);

    // Opened in another letter case than it was created with; it must still be the same file.
    files.openFile("skavrn.002", 1, FileMode::input);
    for (const Line& line : lines) {
        if (line.text == nullptr) {
            // Has to use up the blank and line end after the number, or the string line that
            // follows would come back wrong.
            EXPECT_EQ(files.readNumberItem(1), line.readBack) << line.written;
        } else {
            EXPECT_EQ(files.readWholeLine(1), line.text);
        }
    }
    EXPECT_EQ(testsupport::errorNumberOf([&] { files.readWholeLine(1); }), 62);
}

// Many lines cross the buffer's edges on the way out and in.
TEST(TextLines, LongFilesComeBackWhole) {
    tests::ScratchFolder folder;
    FileTable files;
    files.openFile("long.txt", 1, FileMode::output);
    const std::string longLine(1500, 'x');
    for (int i = 0; i < 400; ++i) {
        // Halves from -200.5 to 198.5 are exact in a float, so equality is a fair check.
        files.writeNumberLine(1, static_cast<float>(i) - 200.5f);
        files.writeStringLine(1, i == 200 ? longLine : "name " + std::to_string(i));
    }
    files.closeFile(1);

    files.openFile("long.txt", 1, FileMode::input);
    for (int i = 0; i < 400; ++i) {
        ASSERT_EQ(files.readNumberItem(1), static_cast<float>(i) - 200.5f) << i;
        ASSERT_EQ(files.readWholeLine(1), i == 200 ? longLine : "name " + std::to_string(i)) << i;
    }
    EXPECT_EQ(testsupport::errorNumberOf([&] { files.readNumberItem(1); }), 62);
}

TEST(TextLines, NumberItemsAreReadFromAnyText) {
    struct Case {
        const char* text;
        std::vector<float> values;
        const char* rest;  // the line that is left, or nullptr for the end of the file
    };
    // An item ends at a comma, a blank or a line end, and text with no number in front counts as
    // 0. So "hello world" gives 0 and leaves "world", while "1," gives 1 and then 0 for the empty
    // item after the comma. Letters after digits are dropped with the item, D works like E before
    // an exponent, and 1E-50 is too small for a float and becomes 0.
    const Case cases[] = {
        {"-4 \r\n", {-4}, nullptr},
        {"1,2\r\n3\r\n", {1, 2, 3}, nullptr},
        {"1 , 2 \r\n", {1, 2}, nullptr},
        {"1 2\r\nnext\r\n", {1, 2}, "next"},
        {"\r\n5\r\n", {0, 5}, nullptr},
        {"7", {7}, nullptr},
        {"hello\r\nworld\r\n", {0}, "world"},
        {"hello world\r\n", {0}, "world"},
        {"   +5\r\n", {5}, nullptr},
        {"-.5\r\n", {-0.5f}, nullptr},
        {"5.\r\n", {5}, nullptr},
        {".\r\n-\r\nE5\r\n", {0, 0, 0}, nullptr},
        {"1E\r\n1E+\r\n", {1, 1}, nullptr},
        {"12abc\r\n1.2.3\r\n", {12, 1.2f}, nullptr},
        {"1D3\r\n1e3\r\n2.5E-1\r\n25d-2\r\n", {1000, 1000, 0.25f, 0.25f}, nullptr},
        {"3.4028235E+38\r\n1E-50\r\n", {FLT_MAX, 0}, nullptr},
        {"0000000000000000000000001\r\n123456789\r\n", {1, 123456792}, nullptr},
        {"1\n2\n", {1, 2}, nullptr},
        {"1,\r\nafter\r\n", {1, 0}, "after"},
    };
    for (const Case& c : cases) {
        tests::ScratchFolder folder;
        folder.write("items.txt", c.text);
        FileTable files;
        files.openFile("items.txt", 1, FileMode::input);
        for (const float expected : c.values) EXPECT_EQ(files.readNumberItem(1), expected) << c.text;
        if (c.rest != nullptr) {
            EXPECT_EQ(files.readWholeLine(1), c.rest) << c.text;
        } else {
            EXPECT_EQ(testsupport::errorNumberOf([&] { files.readNumberItem(1); }), 62) << c.text;
        }
    }
}

TEST(TextLines, WholeLinesKeepEverythingButNuls) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // The length 6 keeps the NULs in the literal, which would otherwise end at the first. A lone
    // CR or a lone LF ends a line too, and a last line without an end still counts.
    const Case cases[] = {
        {"  a, \"b\"  \r\n", {"  a, \"b\"  "}},
        {"\r\n\r\n", {"", ""}},
        {"no end", {"no end"}},
        {std::string("a\0b\0\r\n", 6), {"ab"}},
        {"a\rb\r\n", {"a", "b"}},
        {"a\nb\r\n", {"a", "b"}},
        {std::string(700, 'y') + "\r\nend\r\n", {std::string(700, 'y'), "end"}},
    };
    for (const Case& c : cases) {
        tests::ScratchFolder folder;
        folder.write("lines.txt", c.text);
        FileTable files;
        files.openFile("lines.txt", 1, FileMode::input);
        for (const std::string& expected : c.lines) EXPECT_EQ(files.readWholeLine(1), expected);
        EXPECT_EQ(testsupport::errorNumberOf([&] { files.readWholeLine(1); }), 62) << c.lines.front();
    }
}

}  // namespace
