// Bevels, fields and lettering effects of the panel look.
#include "assets/tool/panel_style.h"

namespace assets {

// The edges overwrite the black fill. The left edge stops a row short of the bottom and the right
// one starts a row below the top, so the corners belong to the top and bottom edges. Those two run
// the full width even on an open side, so a neighbouring block can carry them on.
void sunkenField(Canvas& canvas, int x1, int y1, int x2, int y2, bool openLeft, bool openRight) {
    fillRect(canvas, x1, y1, x2, y2, ega::black);
    fillRect(canvas, x1, y1, x2, y1, ega::darkGrey);
    fillRect(canvas, x1, y2, x2, y2, ega::white);
    if (!openLeft) fillRect(canvas, x1, y1, x1, y2 - 1, ega::darkGrey);
    if (!openRight) fillRect(canvas, x2, y1 + 1, x2, y2, ega::white);
}

// Light and dark edges each stop short of the other, so the top right and bottom left corners keep
// the face colour.
void raisedPlate(Canvas& canvas, int x1, int y1, int x2, int y2, std::uint8_t face) {
    fillRect(canvas, x1, y1, x2, y2, face);
    fillRect(canvas, x1, y1, x2 - 1, y1, ega::white);
    fillRect(canvas, x1, y1, x1, y2 - 1, ega::white);
    fillRect(canvas, x1 + 1, y2, x2, y2, ega::darkGrey);
    fillRect(canvas, x2, y1 + 1, x2, y2, ega::darkGrey);
    // A grey plate gets a second dark row above its bottom edge; with another face this only
    // repaints the face.
    fillRect(canvas, x1 + 1, y2 - 1, x2 - 1, y2 - 1, face == ega::grey ? ega::darkGrey : face);
}

// The shadow goes first so that the letters cover it.
void shadowText(Canvas& canvas, const Font& font, int x, int y, const std::string& text, std::uint8_t colour,
                std::uint8_t shadow, const TextStyle& style) {
    drawText(canvas, font, x + 1, y + 1, text, shadow, style);
    drawText(canvas, font, x, y, text, colour, style);
}

void engravedText(Canvas& canvas, const Font& font, int x, int y, const std::string& text, std::uint8_t colour,
                  const TextStyle& style) {
    shadowText(canvas, font, x, y, text, colour, ega::white, style);
}

// The shadow is not counted in the width. An even width of 34 starts 17 left of centreX and ends
// 16 right of it.
void shadowTextCentred(Canvas& canvas, const Font& font, int centreX, int y, const std::string& text,
                       std::uint8_t colour, std::uint8_t shadow, const TextStyle& style) {
    shadowText(canvas, font, centreX - textWidth(font, text, style) / 2, y, text, colour, shadow, style);
}

}  // namespace assets
