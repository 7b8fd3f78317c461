// Painting in 256 colours for the viewer's pictures: colour ramps, dithered skies, ridges, pines,
// snow and big lettering.
#pragma once

#include <string>
#include <vector>

#include "assets/tool/blocks.h"
#include "assets/tool/pictures.h"

namespace assets {

struct Ramp {
    int first = 0;
    int count = 1;
};

struct Scene {
    Canvas pixels{kPictureWidth, kPictureHeight, 0};
    std::vector<Rgb> colours{Rgb{0, 0, 0}};  // entry 0 is black

    int colour(Rgb rgb);                       // a new entry (reused when the same colour is there)
    Ramp ramp(std::vector<Rgb> stops, int count);  // count entries through the stops, evenly
    // The colour of a ramp at t (0..1) for pixel (x, y): neighbours mixed by an ordered dither.
    std::uint8_t shade(const Ramp& ramp, double t, int x, int y) const;
    Picture finish(std::string fileName) const;
};

// Picture pixels are 1.2 times as tall as wide on the viewer's screen; circles are drawn with that.
inline constexpr double kPixelAspect = 1.2;

void verticalGradient(Scene& scene, const Ramp& ramp, int y1, int y2, int x1 = 0, int x2 = kPictureWidth - 1);
void disc(Scene& scene, double cx, double cy, double radius, const Ramp& ramp);  // lit from the upper left

struct RidgeStyle {
    Ramp rock;
    Ramp snow;
    int snowLine = 0;   // rows above it are snow
    int seed = 1;
};
// A mountain range whose skyline is made by midpoint displacement from the given peaks.
void ridge(Scene& scene, const std::vector<Point>& peaks, int baseY, double roughness, const RidgeStyle& style);
// Rolling snow from y down, shaded bluish in the hollows.
void snowField(Scene& scene, int y, const Ramp& snow, int seed);
void pine(Scene& scene, int x, int baseY, int height, const Ramp& green, std::uint8_t snow);
void snowflakes(Scene& scene, int count, std::uint8_t colour, int seed, int yMax = kPictureHeight - 1);
void stars(Scene& scene, int count, std::uint8_t colour, int seed, int yMax);

struct Lettering {
    int scale = 2;
    bool bold = true;
    Ramp fill;                 // top to bottom of the letters
    int outline = -1;          // colour index, or -1
    int shadow = -1;
};
// Bold letters filled top to bottom through 16 colours along fill, outlined and shadowed.
Lettering boldLetters(Scene& scene, int scale, std::vector<Rgb> fill, Rgb outline, Rgb shadow = {0, 0, 0});
void bigText(Scene& scene, const Font& font, int centreX, int y, const std::string& text, const Lettering& style);
// A block sprite of the game painted into the picture, each pixel scale x scale, through a map of
// the sixteen game colours to picture colours (-1 leaves the picture as it is).
void paintSprite(Scene& scene, const Canvas& sprite, int x, int y, int scale, const std::vector<int>& egaToPicture);
// The game's sixteen colours added to the picture, for sprites; black and see-through stay clear.
std::vector<int> egaColours(Scene& scene);
// A plate for text, framed, its rim dithered into the picture.
void textPlate(Scene& scene, int x1, int y1, int x2, int y2, std::uint8_t colour, std::uint8_t edge);

}  // namespace assets
