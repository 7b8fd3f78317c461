// The display as text: code page 437 in UTF-8, trailing blanks, and the graphics modes' names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "host/text_screen.h"

namespace {

// Fills the machine's text cells directly, then compares what the host makes of them as rows and
// as one dump. The BIOS video mode decides which form the dump takes: 0x03, set here, gives the
// text, while the graphics modes give one line with a number.
std::unique_ptr<machine::MachineState> textScreen() {
    auto pc = std::make_unique<machine::MachineState>();
    pc->bios.videoMode = 0x03;
    return pc;
}

// The cast keeps codes from 0x80 up, such as 0xC4, positive. Since strlen stops at a zero byte,
// code 0 has to be stored directly.
void put(machine::MachineState& pc, int row, int column, const char* text) {
    for (std::size_t i = 0; i < std::strlen(text); ++i)
        pc.bios.text[row][column + i].character = static_cast<std::uint8_t>(text[i]);
}

TEST(TextScreen, RowsAreUtf8WithoutTrailingBlanks) {
    auto pc = textScreen();
    put(*pc, 0, 0, "SKI  ");
    put(*pc, 2, 3, "\xC4\xC4 1 \x01");  // box-drawing line, a digit, the smiling face
    pc->bios.text[4][79].character = 0xDB;  // the last column counts too
    pc->bios.text[5][10].character = 0;     // code 0 is a blank
    const std::vector<std::string> rows = host::textScreenRows(*pc);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0], "SKI");
    EXPECT_EQ(rows[1], "");
    EXPECT_EQ(rows[2], "   \u2500\u2500 1 \u263A");
    // Only trailing blanks go: the 79 before the block stay, which keeps it in its column.
    EXPECT_EQ(rows[4], std::string(79, ' ') + "\u2588");
    EXPECT_EQ(rows[5], "");
}

TEST(TextScreen, TextDumpIsTwentyFiveLinesInTextModeAndTheModeNumberOtherwise) {
    auto pc = textScreen();
    put(*pc, 24, 0, "Hit any key");
    const std::string text = host::displayAsText(*pc);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
    // Eleven characters and the newline make 12, so the last row also ends its line.
    EXPECT_EQ(text.substr(text.size() - 12), "Hit any key\n");

    const struct {
        std::uint8_t biosMode;
        const char* text;
    } modes[] = {{0x0D, "graphics 7\n"}, {0x10, "graphics 9\n"}, {0x12, "graphics 12\n"}, {0x13, "graphics 13\n"}};
    for (const auto& mode : modes) {
        // The same machine is reused; changing the mode alone switches the dump, though the text
        // is still in the cells.
        pc->bios.videoMode = mode.biosMode;
        EXPECT_FALSE(host::inTextMode(*pc));
        EXPECT_EQ(host::displayAsText(*pc), mode.text);
    }
}

}  // namespace
