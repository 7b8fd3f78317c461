// Drawing primitives shared by the blocks and the pictures.
#include "assets/tool/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace assets {

// Draws shapes by colour number and makes mirrored or enlarged copies of a canvas. The shape
// routines end in Canvas::set, which ignores points outside the canvas, so a shape may hang over
// an edge. Reading has no such check, so blit, mirrored and scaled keep their reads within the
// source's own width and height. drawRect builds its sides from fillRect, which accepts corners in
// either order.
void fillRect(Canvas& canvas, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    for (int y = std::max(y1, 0); y <= std::min(y2, canvas.height - 1); ++y)
        for (int x = std::max(x1, 0); x <= std::min(x2, canvas.width - 1); ++x) canvas.set(x, y, colour);
}

void drawRect(Canvas& canvas, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    fillRect(canvas, x1, y1, x2, y1, colour);
    fillRect(canvas, x1, y2, x2, y2, colour);
    fillRect(canvas, x1, y1, x1, y2, colour);
    fillRect(canvas, x2, y1, x2, y2, colour);
}

// Bresenham's line: err carries the error of both axes, so one loop serves every slope and
// direction. From (0,0) to (3,1), err starts at 3 - 1 = 2 and the points are (0,0), (1,0), (2,1),
// (3,1).
void drawLine(Canvas& canvas, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        canvas.set(x1, y1, colour);
        if (x1 == x2 && y1 == y2) return;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x1 += sx; }
        if (e2 <= dx) { err += dx; y1 += sy; }
    }
}

void fillEllipse(Canvas& canvas, double cx, double cy, double rx, double ry, std::uint8_t colour) {
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            // The half pixel tests the pixel's centre, not its corner, which keeps the shape
            // symmetrical about (cx, cy).
            const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
            if (u * u + v * v <= 1.0) canvas.set(x, y, colour);
        }
}

void fillPolygon(Canvas& canvas, const std::vector<Point>& corners, std::uint8_t colour) {
    if (corners.size() < 3) return;
    double top = corners[0].y, bottom = corners[0].y;
    for (const Point& p : corners) { top = std::min(top, p.y); bottom = std::max(bottom, p.y); }
    for (int y = std::max(0, int(std::floor(top))); y <= std::min(canvas.height - 1, int(std::ceil(bottom))); ++y) {
        const double sampleY = y + 0.5;
        std::vector<double> crossings;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Point& a = corners[i];
            const Point& b = corners[(i + 1) % corners.size()];
            // Counting an end that lies exactly on the sample line as above it keeps the number of
            // crossings even, and a horizontal edge is never taken, so the division below cannot
            // be by zero.
            if ((a.y <= sampleY) != (b.y <= sampleY))
                crossings.push_back(a.x + (sampleY - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
            for (int x = int(std::ceil(crossings[i] - 0.5)); x <= int(std::floor(crossings[i + 1] - 0.5)); ++x)
                canvas.set(x, y, colour);
    }
}

// Pixels are compared as ints from 0 to 255, so the default of -1 matches none and copies the
// whole source.
void blit(Canvas& canvas, const Canvas& source, int x, int y, int transparent) {
    for (int r = 0; r < source.height; ++r)
        for (int c = 0; c < source.width; ++c)
            if (source.at(c, r) != transparent) canvas.set(x + c, y + r, source.at(c, r));
}

Canvas mirrored(const Canvas& source) {
    Canvas out(source.width, source.height);
    for (int r = 0; r < source.height; ++r)
        for (int c = 0; c < source.width; ++c) out.set(source.width - 1 - c, r, source.at(c, r));
    return out;
}

double ditherThreshold(int x, int y) {
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The half step keeps thresholds between 0.03125 and 0.96875, so a mix of 0 never shows the
    // second colour and a mix of 1 shows it everywhere.
    return (kBayer[y & 3][x & 3] + 0.5) / 16.0;
}

Canvas scaled(const Canvas& source, int factorX, int factorY) {
    Canvas out(source.width * factorX, source.height * factorY);
    for (int r = 0; r < out.height; ++r)
        for (int c = 0; c < out.width; ++c) out.set(c, r, source.at(c / factorX, r / factorY));
    return out;
}

}  // namespace assets
