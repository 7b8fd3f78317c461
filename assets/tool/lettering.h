// Text drawn with the project's own 5 x 7 bitmap font, at any whole-number scale.
#pragma once

#include <map>
#include <string>

#include "assets/tool/canvas.h"

namespace assets {

struct Font {
    std::map<char, Canvas> glyphs;  // 1 where the glyph has a pixel
};

Font parseFont(const std::string& text);

struct TextStyle {
    int scaleX = 1;
    int scaleY = 1;
    bool bold = false;  // every pixel doubled one step to the right
    int spacing = 1;    // blank columns between letters, before scaling
};

int textWidth(const Font& font, const std::string& text, const TextStyle& style = {});
// A stencil of the text: 1 on glyph pixels, 0 elsewhere, sized by textWidth x textHeight.
Canvas textMask(const Font& font, const std::string& text, const TextStyle& style = {});
void drawText(Canvas& canvas, const Font& font, int x, int y, const std::string& text, std::uint8_t colour,
              const TextStyle& style = {});

}  // namespace assets
