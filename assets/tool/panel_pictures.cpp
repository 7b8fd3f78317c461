// Painting of the side panels' pictures: dithered skies, snowy ridges, pines and lettering.
#include "assets/tool/panel_pictures.h"

#include <algorithm>

#include "assets/tool/panel_style.h"
#include "assets/tool/pixel_grid.h"

namespace assets {

namespace {

// Snow-capped ridge: the body in `rock`, everything above snowLine in white with a shaded flank.
void mountain(Canvas& canvas, int left, int peakX, int peakY, int right, int baseY, std::uint8_t rock) {
    fillPolygon(canvas, {{double(left), double(baseY)}, {double(peakX), double(peakY)}, {double(right), double(baseY)}},
                rock);
    // The cap reaches down two fifths of the height. For the logo's middle mountain, peak 38 and
    // base 80, that is 42 * 2 / 5 = 16 rows, so the snow line lies at row 54.
    const int capDepth = (baseY - peakY) * 2 / 5;
    // Columns gained per row on each flank, so that the cap's corners land exactly on the edges of
    // the rock. baseY must be greater than peakY, or these divide by zero.
    const double leftSlope = double(peakX - left) / (baseY - peakY), rightSlope = double(right - peakX) / (baseY - peakY);
    std::vector<Point> cap = {{peakX - leftSlope * capDepth, double(peakY + capDepth)}, {double(peakX), double(peakY)},
                              {peakX + rightSlope * capDepth, double(peakY + capDepth)}};
    // The outline has just reached the right corner, so the points go back from right to left; the
    // other way round the polygon would cross itself. They sit at 0.9, 0.7, 0.5, 0.3 and 0.1 of
    // the cap's width, alternately 2 rows above and 3 below the snow line: 52, 57, 52, 57, 52 for
    // a line at 54.
    for (int i = 4; i >= 0; --i)  // a ragged lower edge, as snow lies in gullies
        cap.push_back({peakX - leftSlope * capDepth + (leftSlope + rightSlope) * capDepth * (i + 0.5) / 5,
                       double(peakY + capDepth + (i % 2 ? 3 : -2))});
    fillPolygon(canvas, cap, ega::white);
    // Shade on the right flank only, painted over the white, so the light seems to come from the
    // left.
    fillPolygon(canvas, {{double(peakX), double(peakY)}, {peakX + rightSlope * capDepth, double(peakY + capDepth)},
                         {double(peakX + 1), double(peakY + capDepth)}},
                ega::grey);
}

// The sprite must exist in the art sources: at() throws std::out_of_range for an unknown name.
void stamp(Canvas& canvas, const ArtSources& sources, const std::string& sprite, int x, int y) {
    blit(canvas, sources.sprites.at(sprite), x, y, kTransparent);
}

// Two rings, each a pixel wide: dark grey outside with its bottom and right sides repainted white,
// then black inside. The lit sides start at pixel 1, so the top right and bottom left corners stay
// dark. The pictures therefore paint from pixel 2 up to width - 3 and height - 3.
void frame(Canvas& canvas) {
    drawRect(canvas, 0, 0, canvas.width - 1, canvas.height - 1, ega::darkGrey);
    fillRect(canvas, 1, canvas.height - 1, canvas.width - 1, canvas.height - 1, ega::white);
    fillRect(canvas, canvas.width - 1, 1, canvas.width - 1, canvas.height - 1, ega::white);
    drawRect(canvas, 1, 1, canvas.width - 2, canvas.height - 2, ega::black);
}

// One flake for about 60 pixels of the area: from 2,2 to 101,44 that is 99 * 42 / 60 = 69. Two may
// fall on the same pixel. The seed is fixed by the caller, so every build gives the same snow.
void snowfall(Canvas& canvas, int x1, int y1, int x2, int y2, unsigned seed) {
    // The low bits of such a generator repeat after a few steps, so they are shifted out before
    // the remainder is taken. Unsigned arithmetic makes the overflow well defined.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < (x2 - x1) * (y2 - y1) / 60; ++i) {
        const int x = x1 + int(next() % unsigned(x2 - x1 + 1));
        const int y = y1 + int(next() % unsigned(y2 - y1 + 1));
        canvas.set(x, y, ega::white);
    }
}

}  // namespace

// Both corners are included. The threshold depends on the pixel's place on the canvas and not on
// the rectangle, so areas painted by separate calls continue one pattern; ditherGradient relies on
// this when it paints row by row.
void ditherRect(Canvas& canvas, int x1, int y1, int x2, int y2, std::uint8_t a, std::uint8_t b, double fraction) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            canvas.set(x, y, ditherThreshold(x, y) < fraction ? b : a);
}

// Needs at least two colours, since each row is mixed from a neighbouring pair.
void ditherGradient(Canvas& canvas, int x1, int y1, int x2, int y2, const std::vector<std::uint8_t>& colours) {
    const int rows = y2 - y1 + 1;
    for (int y = y1; y <= y2; ++y) {
        // The position in the colour list, from 0 on the first row to size - 1 on the last. In the
        // logo's sky, 78 rows and four colours, row 41 gives 39 / 77 * 3 = 1.52: 52 percent of the
        // way from the second colour to the third. The max keeps a single row from dividing by
        // zero.
        const double t = double(y - y1) / std::max(1, rows - 1) * double(colours.size() - 1);
        // On the last row t equals size - 1, which has no next colour; the limit keeps the last
        // pair and gives the fraction 1 instead.
        const std::size_t band = std::min(std::size_t(t), colours.size() - 2);
        ditherRect(canvas, x1, y, x2, y, colours[band], colours[band + 1], t - double(band));
    }
}

Canvas logoPicture(const ArtSources& sources) {
    Canvas art(108, 112, ega::grey);
    // Blue stands twice so that the first third of the sky, rows 2 to 27, stays plain behind the
    // lettering.
    ditherGradient(art, 2, 2, 105, 79, {ega::blue, ega::blue, ega::brightBlue, ega::brightCyan});
    mountain(art, 10, 54, 38, 100, 80, ega::darkGrey);
    // The two brown mountains come after the grey one to stand in front of it, and their outer
    // feet lie beyond the picture's edges, so the range seems to go on.
    mountain(art, -20, 24, 46, 60, 80, ega::brown);
    mountain(art, 56, 86, 50, 130, 80, ega::brown);
    fillRect(art, 2, 80, 105, 109, ega::white);
    ditherRect(art, 2, 80, 105, 83, ega::grey, ega::white, 0.5);
    // Only x = 92 leaves a remainder, 2, so the first three pines start at row 68 and the last at
    // row 72.
    for (int x : {6, 18, 78, 92}) stamp(art, sources, "pine_small", x, 68 + (x % 3) * 2);
    const TextStyle title{1, 2, true};
    shadowTextCentred(art, sources.font, 54, 5, "FROST", ega::white, ega::blue, title);
    shadowTextCentred(art, sources.font, 54, 21, "VELLINE", ega::white, ega::blue, title);
    shadowTextCentred(art, sources.font, 54, 88, "3.3", ega::red, ega::yellow, TextStyle{2, 2, true});
    // Last, so that nothing painted runs over it.
    frame(art);
    return art;
}

// The plate covers the whole canvas and brings its own bevel, so frame is not called here. Lines
// are 9 rows apart, the 7 rows of a letter and 2 blank ones.
Canvas keyHelpPicture(const ArtSources& sources) {
    Canvas art(108, 33, ega::grey);
    raisedPlate(art, 0, 0, 107, 32);
    engravedText(art, sources.font, 6, 4, "[ ] STEER", ega::blue);
    engravedText(art, sources.font, 6, 13, "^ ~ STOP", ega::blue);
    engravedText(art, sources.font, 6, 22, "P PAUSE", ega::blue);
    engravedText(art, sources.font, 62, 13, "ESC", ega::red);
    engravedText(art, sources.font, 62, 22, "QUIT", ega::red);
    return art;
}

Canvas chaletPicture(const ArtSources& sources) {
    Canvas art(104, 64, ega::grey);
    ditherGradient(art, 2, 2, 101, 44, {ega::black, ega::blue, ega::magenta});
    fillEllipse(art, 84, 12, 5, 4, ega::yellow);
    // Covers most of the yellow disc, two pixels to the right and one up, and leaves a crescent.
    fillEllipse(art, 86, 11, 4, 3, ega::blue);
    mountain(art, 30, 70, 16, 120, 46, ega::darkGrey);
    fillRect(art, 2, 45, 101, 61, ega::white);
    ditherRect(art, 2, 45, 101, 47, ega::brightCyan, ega::white, 0.6);
    // the hut: log walls, a snowy roof and two lit windows
    fillRect(art, 22, 32, 54, 50, ega::brown);
    for (int y = 34; y <= 50; y += 3) fillRect(art, 22, y, 54, y, ega::red);
    // The roof spans columns 16 to 60 and the walls 22 to 54, which gives eaves of six pixels on
    // both sides. The grey triangle after it shades the right slope.
    fillPolygon(art, {{16, 33}, {38, 18}, {60, 33}}, ega::white);
    fillPolygon(art, {{38, 18}, {60, 33}, {50, 33}}, ega::grey);
    fillRect(art, 27, 37, 33, 42, ega::yellow);
    fillRect(art, 43, 37, 49, 42, ega::yellow);
    // A bar down the middle column splits each seven-pixel window into two panes of three.
    fillRect(art, 30, 37, 30, 42, ega::brown);
    fillRect(art, 46, 37, 46, 42, ega::brown);
    fillRect(art, 44, 22, 47, 27, ega::darkGrey);
    for (int x : {62, 74, 86, 4}) stamp(art, sources, "pine_small", x, 36 + (x % 4));
    // Comes after the hut and pines so that flakes fall in front of them, and stops at row 44
    // because white would not show on the snow below.
    snowfall(art, 2, 2, 101, 44, 7);
    // Last, so that nothing painted runs over it.
    frame(art);
    return art;
}

Canvas snowmanPicture(const ArtSources& sources) {
    Canvas art(104, 96, ega::grey);
    ditherGradient(art, 2, 2, 101, 93, {ega::blue, ega::brightBlue, ega::brightCyan, ega::white});
    fillRect(art, 2, 70, 101, 93, ega::white);
    // The ellipse is wider than the picture, so only its top shows: the snow rises to about row 64
    // in the middle and falls off towards both sides.
    fillEllipse(art, 52, 70, 70, 6, ega::white);
    stamp(art, sources, "pine_small", 8, 56);
    stamp(art, sources, "pine_small", 82, 54);
    stamp(art, sources, "pine_small", 90, 60);
    // the snowman: three balls shaded on the right, a hat, a carrot and a scarf
    for (auto [cy, r] : {std::pair{74.0, 13.0}, {56.0, 10.0}, {41.0, 7.0}}) {
        // The balls go from the bottom up, each over the one below. The white ellipse is one pixel
        // smaller and moved one up and left: for r = 13 grey spans columns 37 to 63 and white 37
        // to 61, which leaves a grey rim on the right and underneath.
        fillEllipse(art, 50, cy, r, r * 0.8, ega::grey);
        fillEllipse(art, 49, cy - 1, r - 1, r * 0.8 - 1, ega::white);
    }
    fillRect(art, 42, 33, 56, 34, ega::black);
    fillRect(art, 45, 22, 53, 33, ega::black);
    fillRect(art, 45, 30, 53, 31, ega::red);
    art.set(47, 39, ega::black);
    art.set(51, 39, ega::black);
    fillRect(art, 50, 41, 55, 42, ega::brown);
    // The scarf hides the joint: the head ends near row 46.6 and the middle ball begins at row 48.
    fillRect(art, 42, 47, 57, 49, ega::red);
    fillRect(art, 54, 49, 57, 55, ega::red);
    for (int y : {54, 59, 64}) fillRect(art, 49, y, 50, y + 1, ega::black);
    drawLine(art, 40, 54, 28, 46, ega::brown);
    drawLine(art, 60, 54, 72, 44, ega::brown);
    drawLine(art, 72, 44, 75, 41, ega::brown);
    stamp(art, sources, "snowflake", 12, 12);
    stamp(art, sources, "snowflake", 80, 20);
    snowfall(art, 2, 2, 101, 68, 3);
    // Last, so that nothing painted runs over it.
    frame(art);
    return art;
}

Canvas gondolaPicture(const ArtSources& sources) {
    Canvas art(106, 112, ega::grey);
    ditherGradient(art, 2, 2, 103, 109, {ega::brightBlue, ega::brightCyan, ega::white});
    fillEllipse(art, 22, 20, 8, 6, ega::yellow);
    fillEllipse(art, 22, 20, 6, 4.5, ega::white);
    mountain(art, -10, 30, 40, 80, 100, ega::darkGrey);
    mountain(art, 40, 76, 30, 130, 100, ega::brown);
    fillRect(art, 2, 96, 103, 109, ega::white);
    for (int x : {6, 20, 60, 88}) stamp(art, sources, "pine_small", x, 86 + x % 5);
    // the cable from the valley station up to the peak, and the cabin hanging from it
    drawLine(art, 2, 70, 103, 24, ega::black);
    fillRect(art, 90, 24, 92, 96, ega::darkGrey);
    fillRect(art, 86, 22, 96, 24, ega::darkGrey);
    // The cable passes column 52 at about row 47, 70 - 50 / 101 * 46, so the hanger starts just
    // below it. Moving the cable or the cabin means working out this row again.
    drawLine(art, 52, 48, 52, 56, ega::black);
    fillRect(art, 44, 56, 60, 70, ega::red);
    fillRect(art, 46, 58, 50, 63, ega::brightCyan);
    fillRect(art, 54, 58, 58, 63, ega::brightCyan);
    // The bright top edge and black bottom edge must follow the cabin's red body, which covers the
    // same rows.
    fillRect(art, 44, 56, 60, 56, ega::brightRed);
    fillRect(art, 44, 70, 60, 70, ega::black);
    shadowTextCentred(art, sources.font, 53, 6, "ALPINE", ega::blue, ega::white, TextStyle{1, 1, true});
    shadowTextCentred(art, sources.font, 53, 15, "EXPRESS", ega::blue, ega::white, TextStyle{1, 1, true});
    // Last, so that nothing painted runs over it.
    frame(art);
    return art;
}

}  // namespace assets
