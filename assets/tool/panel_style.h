// The one look of the panels and dialogs: grey plates with bevelled edges and sunken black fields.
#pragma once

#include <string>

#include "assets/tool/canvas.h"
#include "assets/tool/lettering.h"

namespace assets {

// EGA colour numbers used by the look.
namespace ega {
inline constexpr std::uint8_t black = 0, blue = 1, green = 2, cyan = 3, red = 4, magenta = 5, brown = 6, grey = 7,
                              darkGrey = 8, brightBlue = 9, brightGreen = 10, brightCyan = 11, brightRed = 12,
                              brightMagenta = 13, yellow = 14, white = 15;
}

// A field sunk into the panel: black inside, shadowed top and left, lit bottom and right.
// openLeft / openRight leave that side's edge off, for fields continued by another block.
void sunkenField(Canvas& canvas, int x1, int y1, int x2, int y2, bool openLeft = false, bool openRight = false);
// A plate standing out of its background, filled with `face`.
void raisedPlate(Canvas& canvas, int x1, int y1, int x2, int y2, std::uint8_t face = ega::grey);
// Lettering pressed into a grey plate: the letters with a white shade below and to the right.
void engravedText(Canvas& canvas, const Font& font, int x, int y, const std::string& text, std::uint8_t colour,
                  const TextStyle& style = {});
// Letters with a one-pixel shadow below and to the right.
void shadowText(Canvas& canvas, const Font& font, int x, int y, const std::string& text, std::uint8_t colour,
                std::uint8_t shadow, const TextStyle& style = {});
void shadowTextCentred(Canvas& canvas, const Font& font, int centreX, int y, const std::string& text,
                       std::uint8_t colour, std::uint8_t shadow, const TextStyle& style = {});

}  // namespace assets
