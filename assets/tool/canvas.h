// A rectangle of colour numbers to draw on: 16-colour blocks and 256-colour pictures alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row after row, one colour number each

    Canvas() = default;
    Canvas(int w, int h, std::uint8_t colour = 0) : width(w), height(h), pixels(std::size_t(w) * h, colour) {}

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    void set(int x, int y, std::uint8_t colour) {
        if (contains(x, y)) pixels[std::size_t(y) * width + x] = colour;
    }
};

// Both corners included; clipped to the canvas.
void fillRect(Canvas& canvas, int x1, int y1, int x2, int y2, std::uint8_t colour);
void drawRect(Canvas& canvas, int x1, int y1, int x2, int y2, std::uint8_t colour);
void drawLine(Canvas& canvas, int x1, int y1, int x2, int y2, std::uint8_t colour);
// Filled ellipse around (cx, cy); picture pixels are taller than wide, so callers pass both radii.
void fillEllipse(Canvas& canvas, double cx, double cy, double rx, double ry, std::uint8_t colour);
// Filled polygon by the even-odd rule, sampled at pixel centres.
struct Point {
    double x = 0;
    double y = 0;
};
void fillPolygon(Canvas& canvas, const std::vector<Point>& corners, std::uint8_t colour);

// Copies every pixel of source that is not `transparent` onto canvas at (x, y).
void blit(Canvas& canvas, const Canvas& source, int x, int y, int transparent = -1);
Canvas mirrored(const Canvas& source);
// The 4 x 4 ordered dither's threshold at pixel (x, y), between 0 and 1: a mix that puts more of
// the second colour than this there shows the second colour.
double ditherThreshold(int x, int y);
Canvas scaled(const Canvas& source, int factorX, int factorY);

}  // namespace assets
