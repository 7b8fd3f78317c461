// Lettering with the project's own bitmap font.
#include "assets/tool/lettering.h"

#include <cctype>
#include <stdexcept>

#include "assets/tool/pixel_grid.h"

namespace assets {

namespace {

// Turns text into pixels using glyphs of one fixed size. parseFont builds the glyph table;
// textMask sets glyphs side by side in a 0/1 canvas and enlarges it, and drawText colours the set
// pixels. textWidth and textMask compute the advance per letter separately, so a change to one
// must be made in the other.
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// Lower-case text is drawn with the capitals. The cast matters because std::toupper is undefined
// for negative char values.
const Canvas& glyphFor(const Font& font, char c) {
    const auto found = font.glyphs.find(char(std::toupper(static_cast<unsigned char>(c))));
    if (found == font.glyphs.end()) throw std::runtime_error(std::string("the font has no glyph for '") + c + "'");
    return found->second;
}

}  // namespace

Font parseFont(const std::string& text) {
    Font font;
    for (auto& [name, grid] : parseGrids(text, Legend{{'#', 1}, {'.', 0}})) {
        if (grid.width != kGlyphWidth || grid.height != kGlyphHeight)
            throw std::runtime_error("glyph " + name + " is not 5 x 7");
        // Apart from "space", only the first character of a name is the key, so a later glyph
        // whose name starts alike replaces the earlier one.
        font.glyphs[name == "space" ? ' ' : name[0]] = grid;
    }
    return font;
}

int textWidth(const Font& font, const std::string& text, const TextStyle& style) {
    if (text.empty()) return 0;
    for (char c : text) glyphFor(font, c);
    const int advance = kGlyphWidth + (style.bold ? 1 : 0) + style.spacing;
    // The last letter has no gap after it: four plain letters with spacing 1 and scaleX 2 give (4
    // * 6 - 1) * 2 = 46.
    return (int(text.size()) * advance - style.spacing) * style.scaleX;
}

Canvas textMask(const Font& font, const std::string& text, const TextStyle& style) {
    const int advance = kGlyphWidth + (style.bold ? 1 : 0) + style.spacing;
    // Empty text has width 0; the minimum of 1 yields a blank column instead of a canvas without
    // pixels.
    Canvas unscaled(std::max(1, textWidth(font, text, style) / style.scaleX), kGlyphHeight);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Canvas& glyph = glyphFor(font, text[i]);
        for (int y = 0; y < kGlyphHeight; ++y)
            for (int x = 0; x < kGlyphWidth; ++x)
                if (glyph.at(x, y)) {
                    unscaled.set(int(i) * advance + x, y, 1);
                    // Bold repeats each pixel one column to the right, which the wider advance
                    // makes room for.
                    if (style.bold) unscaled.set(int(i) * advance + x + 1, y, 1);
                }
    }
    return scaled(unscaled, style.scaleX, style.scaleY);
}

void drawText(Canvas& canvas, const Font& font, int x, int y, const std::string& text, std::uint8_t colour,
              const TextStyle& style) {
    const Canvas mask = textMask(font, text, style);
    for (int r = 0; r < mask.height; ++r)
        for (int c = 0; c < mask.width; ++c)
            if (mask.at(c, r)) canvas.set(x + c, y + r, colour);
}

}  // namespace assets
