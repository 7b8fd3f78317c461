// The character generator's fonts and the code page 437 table.
#include <gtest/gtest.h>

#include <set>

#include "machine/bios_font.h"

namespace machine {
namespace {

// Checks the two font tables row by row and the code page table by sample and by uniqueness. A
// glyph is an array of bytes, one per pixel row, and this helper takes it by reference so that the
// height, 14 or 16, is deduced and both fonts share one loop. The shape tests then compare single
// rows of known glyphs, which would show a font that is shifted, cut short or filed under the
// wrong codes.
template <int Lines>
bool glyphEmpty(const std::uint8_t (&glyph)[Lines]) {
    for (std::uint8_t row : glyph) {
        if (row) return false;
    }
    return true;
}

TEST(BiosFontTest, EveryVisibleCodeHasAGlyphInBothSizes) {
    for (int code = 1; code < 256; ++code) {
        // Space and the no-break space. The comparison works both ways: these two must be blank,
        // and a blank glyph at another code from 1 up fails.
        const bool blankByNature = code == 0x20 || code == 0xFF;
        EXPECT_EQ(glyphEmpty(kFont8x14[code]), blankByNature) << "8x14 code " << code;
        EXPECT_EQ(glyphEmpty(kFont8x16[code]), blankByNature) << "8x16 code " << code;
    }
    EXPECT_TRUE(glyphEmpty(kFont8x14[0]));
    EXPECT_TRUE(glyphEmpty(kFont8x16[0]));
}

// Rows of the capital A: a point at the top, two legs, and a full bar across.
TEST(BiosFontTest, LettersHaveTheirShape) {
    struct Rows {
        const char* font;
        const std::uint8_t* glyph;
        int lines;
    };
    // The glyph arrays decay to pointers here and lose their length, so the height travels beside
    // them.
    const Rows fonts[] = {{"8x14", kFont8x14[0x41], 14}, {"8x16", kFont8x16[0x41], 16}};
    for (const Rows& f : fonts) {
        SCOPED_TRACE(f.font);
        int top = 0;
        while (top < f.lines && f.glyph[top] == 0) ++top;
        // Stops the test before the reads below could pass the glyph's end; a blank glyph leaves
        // top equal to the height and fails here too.
        ASSERT_LT(top + 5, f.lines);
        EXPECT_EQ(f.glyph[top], 0x10) << "apex";
        // In bits 11000110, two strokes two pixels wide; the bar 11111110 joins them.
        EXPECT_EQ(f.glyph[top + 3], 0xC6) << "legs";
        EXPECT_EQ(f.glyph[top + 5], 0xFE) << "bar";
    }
    // The box line is one row right across the cell, so that lines join from cell to cell.
    int full14 = 0, full16 = 0, other = 0;
    // A full row is counted, another row that is not blank goes to "other", which both fonts share
    // and which must stay 0.
    for (std::uint8_t row : kFont8x14[0xC4]) row == 0xFF ? ++full14 : other += row != 0;
    for (std::uint8_t row : kFont8x16[0xC4]) row == 0xFF ? ++full16 : other += row != 0;
    EXPECT_EQ(full14, 1);
    EXPECT_EQ(full16, 1);
    EXPECT_EQ(other, 0);
    for (int line = 0; line < 14; ++line) EXPECT_EQ(kFont8x14[0xDB][line], 0xFF) << "full block, line " << line;
    for (int line = 0; line < 16; ++line) EXPECT_EQ(kFont8x16[0xDB][line], 0xFF) << "full block, line " << line;
}

TEST(BiosFontTest, CodePage437MapsToItsUnicodeCharacters) {
    struct Mapping {
        std::uint8_t code;
        char32_t unicode;
    };
    // The low codes map to pictures, not control characters: 0x01 is a face, not U+0001. 0xF9 and
    // 0xFA are two similar dots that must stay apart.
    const Mapping mappings[] = {{0x00, 0x0000}, {0x01, 0x263A}, {0x10, 0x25BA}, {0x1F, 0x25BC}, {0x20, 0x0020},
                                {0x41, 0x0041}, {0x7E, 0x007E}, {0x7F, 0x2302}, {0x80, 0x00C7}, {0x9E, 0x20A7},
                                {0xB0, 0x2591}, {0xC4, 0x2500}, {0xDB, 0x2588}, {0xE1, 0x00DF}, {0xE3, 0x03C0},
                                {0xF9, 0x2219}, {0xFA, 0x00B7}, {0xFE, 0x25A0}, {0xFF, 0x00A0}};
    for (const Mapping& m : mappings) EXPECT_EQ(cp437ToUnicode(m.code), m.unicode) << "code " << int(m.code);

    std::set<char32_t> seen;
    // Starts at 1, so 255 codes must give 255 different characters.
    for (int code = 1; code < 256; ++code) seen.insert(cp437ToUnicode(static_cast<std::uint8_t>(code)));
    EXPECT_EQ(seen.size(), 255u) << "no two codes show the same character";
}

}  // namespace
}  // namespace machine
