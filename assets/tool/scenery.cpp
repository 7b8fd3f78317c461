// The 256-colour painting kit of the pictures.
#include "assets/tool/scenery.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "assets/tool/pixel_grid.h"

namespace assets {

namespace {

// The viewer's colour registers keep six bits a component; store what they will show.
std::uint8_t sixBits(double v) {
    // Rounds to the nearest of the 64 levels, then spreads it back over 0 to 255: 200 becomes
    // level 49 and is stored as 198. Passing 198 in again gives 198, so a stored colour survives a
    // second rounding.
    const int six = std::clamp(int(std::lround(v / 255.0 * 63.0)), 0, 63);
    return std::uint8_t(six * 255 / 63);
}

// One linear congruential step, relying on unsigned wrap-around. The low eight bits are dropped
// because they repeat after short periods. The caller holds the state, so the same seed gives the
// same picture on every run.
unsigned nextRandom(unsigned& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

double random01(unsigned& state) { return (nextRandom(state) & 0xFFFF) / 65536.0; }

}  // namespace

int Scene::colour(Rgb rgb) {
    // Rounding comes before the search, so colours that differ only below six bits share an entry:
    // components 100 and 101 are both stored as 101.
    const Rgb stored = {sixBits(rgb[0]), sixBits(rgb[1]), sixBits(rgb[2])};
    for (std::size_t i = 0; i < colours.size(); ++i)
        if (colours[i] == stored) return int(i);
    // Checked only after the search has failed, so a full table still hands out colours it already
    // holds.
    if (colours.size() >= 256) throw std::runtime_error("a picture has no more than 256 colours");
    colours.push_back(stored);
    return int(colours.size() - 1);
}

Ramp Scene::ramp(std::vector<Rgb> stops, int count) {
    // Tested for the whole ramp at once, so a ramp that does not fit throws before any entry is
    // added.
    if (colours.size() + std::size_t(count) > 256) throw std::runtime_error("a picture has no more than 256 colours");
    Ramp r{int(colours.size()), count};
    for (int i = 0; i < count; ++i) {
        // Position measured in stops: three stops and a count of 5 give t = 0, 0.5, 1, 1.5 and 2.
        const double t = count == 1 ? 0 : double(i) / (count - 1) * double(stops.size() - 1);
        // The cap lets the last entry blend fully into the final stop instead of reading past it:
        // at t = 2 with three stops, k is 1 and f is 1. Since stops k and k + 1 are both read, a
        // ramp needs at least two stops.
        const std::size_t k = std::min(std::size_t(t), stops.size() - 2);
        const double f = t - double(k);
        Rgb mixed;
        for (int c = 0; c < 3; ++c) mixed[c] = sixBits(stops[k][c] * (1 - f) + stops[k + 1][c] * f);
        colours.push_back(mixed);  // ramps keep their own entries so that indices run in order
    }
    return r;
}

// Works on indices alone, which is why a ramp's entries must stay consecutive. With 16 entries, t
// = 0.5 gives position 7.5: entry 7, or 8 at pixels whose threshold is below 0.5.
std::uint8_t Scene::shade(const Ramp& r, double t, int x, int y) const {
    const double pos = std::clamp(t, 0.0, 1.0) * (r.count - 1);
    int index = int(pos);
    if (pos - index > ditherThreshold(x, y) && index + 1 < r.count) ++index;
    return std::uint8_t(r.first + index);
}

// Copies the pixels and colours, leaving the scene itself unchanged. The palette is padded with
// black to 256 entries, and the indices already used in the pixels keep their meaning.
Picture Scene::finish(std::string fileName) const {
    Picture picture{std::move(fileName), pixels, colours};
    picture.colours.resize(256, Rgb{0, 0, 0});
    return picture;
}

// Both ends are inclusive: row y1 takes the first colour of the ramp and row y2 the last. The
// lower limit of 1 on the divisor keeps a single-row gradient from dividing by zero.
void verticalGradient(Scene& scene, const Ramp& ramp, int y1, int y2, int x1, int x2) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            scene.pixels.set(x, y, scene.shade(ramp, double(y - y1) / std::max(1, y2 - y1), x, y));
}

void disc(Scene& scene, double cx, double cy, double radius, const Ramp& ramp) {
    const double ry = radius / kPixelAspect;
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
        for (int x = int(cx - radius) - 1; x <= int(cx + radius) + 1; ++x) {
            // Pixel centres measured in radii, so that u * u + v * v <= 1 is the round disc
            // although ry counts fewer rows than radius counts columns.
            const double u = (x + 0.5 - cx) / radius, v = (y + 0.5 - cy) / ry;
            const double d = u * u + v * v;
            if (d > 1) continue;
            // A low value means the start of the ramp, and it falls towards the upper left: about
            // 0.05 at u = v = -0.5, but 1 at the lower right rim. The disc therefore looks raised
            // when its ramp runs from bright to dark, and hollow when it runs the other way.
            const double light = std::clamp(0.15 + 0.5 * (u + v) * 0.7 + 0.5 * d, 0.0, 1.0);
            scene.pixels.set(x, y, scene.shade(ramp, light, x, y));
        }
}

// Peaks must run from left to right with growing x. Columns they do not reach keep baseY as their
// height, so a range meant to fill the picture needs end points beyond both edges.
void ridge(Scene& scene, const std::vector<Point>& peaks, int baseY, double roughness, const RidgeStyle& style) {
    // Skyline heights for every column, by midpoint displacement between the given points.
    std::vector<double> top(kPictureWidth, baseY);
    unsigned state = unsigned(style.seed) * 2654435761u;
    std::vector<Point> line = peaks;
    // Each pass splits every segment in two, so seven passes make 128 pieces of each. Only
    // midpoints are moved, so the given peaks stay on the skyline.
    for (int pass = 0; pass < 7; ++pass) {
        std::vector<Point> finer;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const Point a = line[i], b = line[i + 1];
            finer.push_back(a);
            // The shift scales with the segment's width and so shrinks by half each pass: a span
            // of 100 at roughness 0.4 moves its midpoint by at most 20 rows.
            const double span = b.x - a.x;
            finer.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2 + (random01(state) - 0.5) * span * roughness});
        }
        finer.push_back(line.back());
        line = finer;
    }
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        for (int x = int(std::ceil(line[i].x)); x <= int(line[i + 1].x); ++x)
            if (x >= 0 && x < kPictureWidth)
                top[std::size_t(x)] = line[i].y + (line[i + 1].y - line[i].y) * (x - line[i].x) / (line[i + 1].x - line[i].x);
    // Light from the left: faces that fall to the right are in shade. The slope is taken over a
    // few columns, so that the shading follows the faces and not every step of the skyline.
    auto height = [&](int x) { return top[std::size_t(std::clamp(x, 0, kPictureWidth - 1))]; };
    for (int x = 0; x < kPictureWidth; ++x) {
        // Rows count downwards, so a positive slope falls to the right: 0.5 gives light 0.2, while
        // -0.5 gives 0.8.
        const double slope = (height(x + 4) - height(x - 4)) / 8.0;
        const double light = std::clamp(0.5 - slope * 0.6, 0.05, 1.0);
        // Moves the snow line by up to six rows from column to column, so that it does not show as
        // a straight cut.
        const int wobble = int(std::lround(std::sin(x * 0.21 + style.seed) * 2 + std::sin(x * 0.05) * 4));
        for (int y = std::max(0, int(std::ceil(height(x)))); y <= baseY && y < kPictureHeight; ++y) {
            // 0 at the skyline and 1 at the base. The limit of 1.0 avoids a division by zero where
            // the skyline touches the base.
            const double depth = (y - height(x)) / std::max(1.0, baseY - height(x));
            if (y < style.snowLine + wobble)
                scene.pixels.set(x, y, scene.shade(style.snow, light * (1 - depth * 0.3) + 0.1, x, y));
            else
                scene.pixels.set(x, y, scene.shade(style.rock, light * (1 - depth * 0.5), x, y));
        }
    }
}

void snowField(Scene& scene, int y0, const Ramp& snow, int seed) {
    for (int x = 0; x < kPictureWidth; ++x) {
        // The surface stays within six rows of y0, so whatever lies behind should reach at least
        // y0 + 6 to leave no gap.
        const double surface = y0 + std::sin(x * 0.02 + seed) * 4 + std::sin(x * 0.07 + seed * 2) * 2;
        for (int y = std::max(0, int(surface)); y < kPictureHeight; ++y) {
            const double depth = double(y - surface) / std::max(1, kPictureHeight - y0);
            const double hollow = 0.5 + 0.5 * std::sin(x * 0.035 + y * 0.09 + seed);
            // Hollows darken most near the surface, down to 0.45, and fade with depth, until the
            // bottom row settles near 0.75.
            scene.pixels.set(x, y, scene.shade(snow, 1.0 - 0.55 * hollow * (1 - depth) - 0.25 * depth, x, y));
        }
    }
}

void pine(Scene& scene, int x, int baseY, int height, const Ramp& green, std::uint8_t snow) {
    const int trunk = std::max(2, height / 8);
    fillRect(scene.pixels, x - std::max(1, height / 20), baseY - trunk, x + std::max(1, height / 20), baseY,
             std::uint8_t(green.first));
    const int tiers = std::max(2, height / 12);
    const double tierHeight = double(height - trunk) / tiers;
    for (int t = 0; t < tiers; ++t) {
        // Tiers are 0.85 of a step apart but 1.35 tall, so each one overlaps the tier above.
        // Painting from the top down puts the lower boughs in front.
        const double tierTop = baseY - height + t * tierHeight * 0.85;
        const double tierBottom = tierTop + tierHeight * 1.35;
        const double halfWidth = (t + 1.0) / tiers * height * 0.32 + 2;
        for (int y = int(tierTop); y <= int(tierBottom); ++y) {
            const double f = (y - tierTop) / (tierBottom - tierTop);
            const int w = int(halfWidth * f);
            for (int dx = -w; dx <= w; ++dx) {
                const double light = 0.75 - 0.5 * (dx + w) / (2.0 * w + 1);
                std::uint8_t c = scene.shade(green, light, x + dx, y);
                if (y >= int(tierBottom) - 1 && ((x + dx) * 7 + y) % 5 < 3) c = snow;  // snow on the boughs
                scene.pixels.set(x + dx, y, c);
            }
        }
    }
    scene.pixels.set(x, baseY - height, snow);
}

void snowflakes(Scene& scene, int count, std::uint8_t colour, int seed, int yMax) {
    unsigned state = unsigned(seed) * 40503u + 7u;
    for (int i = 0; i < count; ++i) {
        const int x = int(nextRandom(state) % kPictureWidth), y = int(nextRandom(state) % unsigned(yMax + 1));
        scene.pixels.set(x, y, colour);
        if (i % 5 == 0) {
            scene.pixels.set(x + 1, y, colour);
            scene.pixels.set(x, y + 1, colour);
            scene.pixels.set(x + 1, y + 1, colour);
        }
    }
}

void stars(Scene& scene, int count, std::uint8_t colour, int seed, int yMax) {
    unsigned state = unsigned(seed) * 69069u + 1u;
    for (int i = 0; i < count; ++i) {
        const int x = int(nextRandom(state) % kPictureWidth), y = int(nextRandom(state) % unsigned(yMax + 1));
        scene.pixels.set(x, y, colour);
    }
}

// The braces are evaluated in order, so the ramp is entered before the outline and shadow. Each
// call takes 16 new entries of the picture's 256, even for a repeated fill.
Lettering boldLetters(Scene& scene, int scale, std::vector<Rgb> fill, Rgb outline, Rgb shadow) {
    return {scale, true, scene.ramp(std::move(fill), 16), scene.colour(outline), scene.colour(shadow)};
}

void bigText(Scene& scene, const Font& font, int centreX, int y, const std::string& text, const Lettering& style) {
    const TextStyle textStyle{style.scale, style.scale, style.bold, 1};
    const Canvas mask = textMask(font, text, textStyle);
    const int x0 = centreX - mask.width / 2;
    auto inside = [&](int c, int r) { return mask.contains(c, r) && mask.at(c, r); };
    for (int r = -1; r <= mask.height + 2; ++r)
        for (int c = -1; c <= mask.width + 2; ++c) {
            if (inside(c, r)) continue;
            // The shadow is painted first and the outline after it, so the outline wins where both
            // fall on a pixel. A colour of -1 has to be skipped here, as the cast would turn it
            // into 255.
            if (style.shadow >= 0 && (inside(c - 2, r - 2) || inside(c - 1, r - 2) || inside(c - 2, r - 1)))
                scene.pixels.set(x0 + c, y + r, std::uint8_t(style.shadow));
            if (style.outline >= 0 && (inside(c - 1, r) || inside(c + 1, r) || inside(c, r - 1) || inside(c, r + 1)))
                scene.pixels.set(x0 + c, y + r, std::uint8_t(style.outline));
        }
    for (int r = 0; r < mask.height; ++r)
        for (int c = 0; c < mask.width; ++c)
            if (inside(c, r))
                scene.pixels.set(x0 + c, y + r, scene.shade(style.fill, double(r) / std::max(1, mask.height - 1), x0 + c, y + r));
}

void paintSprite(Scene& scene, const Canvas& sprite, int x, int y, int scale, const std::vector<int>& egaToPicture) {
    for (int r = 0; r < sprite.height * scale; ++r)
        for (int c = 0; c < sprite.width * scale; ++c) {
            const std::uint8_t p = sprite.at(c / scale, r / scale);
            // The see-through value is tested before it could be used as an index into the map.
            if (p == kTransparent || egaToPicture[p] < 0) continue;
            scene.pixels.set(x + c, y + r, std::uint8_t(egaToPicture[p]));
        }
}

std::vector<int> egaColours(Scene& scene) {
    // Entry 0 stays at -1, so black sprite pixels let the picture show through.
    std::vector<int> map(16, -1);
    for (int i = 1; i < 16; ++i) map[std::size_t(i)] = scene.colour(kEgaColours[std::size_t(i)]);
    return map;
}

void textPlate(Scene& scene, int x1, int y1, int x2, int y2, std::uint8_t colour, std::uint8_t edge) {
    fillRect(scene.pixels, x1, y1, x2, y2, colour);
    drawRect(scene.pixels, x1, y1, x2, y2, edge);
    // a dithered rim so that the plate sinks into the picture behind it
    for (int x = x1 - 2; x <= x2 + 2; ++x)
        for (int y : {y1 - 2, y1 - 1, y2 + 1, y2 + 2}) if ((x + y) % 2 == 0) scene.pixels.set(x, y, colour);
    // Uses the same parity as the rows above and below, so the checkerboard runs on unbroken
    // around the corners.
    for (int y = y1; y <= y2; ++y)
        for (int x : {x1 - 2, x1 - 1, x2 + 1, x2 + 2}) if ((x + y) % 2 == 0) scene.pixels.set(x, y, colour);
}

}  // namespace assets
