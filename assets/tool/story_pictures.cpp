// The closing story after the fifth level: the champion's run, the podium, the medal, the party,
// and the end.
#include <cmath>

#include "assets/tool/pictures.h"
#include "assets/tool/scenery.h"

namespace assets {

namespace {

// Centres the plate on column 160 with eight pixels to spare on each side: a text 200 wide gets a
// plate from 52 to 268. The letters are outlined in the plate's own colour, so the outline does
// not show against it.
void caption(Scene& scene, const Font& font, int y, const std::string& text) {
    const std::uint8_t plate = std::uint8_t(scene.colour({0, 0, 50}));
    const int halfWidth = textWidth(font, text, TextStyle{1, 1, true}) / 2 + 8;
    textPlate(scene, 160 - halfWidth, y - 4, 160 + halfWidth, y + 10, plate, std::uint8_t(scene.colour({160, 200, 255})));
    bigText(scene, font, 160, y, text, {1, true, scene.ramp({{255, 255, 255}, {200, 220, 255}}, 2), plate, -1});
}

// Painted from back to front. The snow surface lies between rows 112 and 124, above the ridge's
// base at 125, so no gap opens between them. The four ramps take 84 palette entries, which a
// picture built on this must count against its 256.
void slopeScene(Scene& scene, std::vector<Rgb> sky) {
    verticalGradient(scene, scene.ramp(std::move(sky), 40), 0, 120);
    ridge(scene, {{-10, 90}, {90, 40}, {200, 70}, {330, 35}}, 125,
          0.4, {scene.ramp({{50, 50, 80}, {130, 120, 140}}, 12), scene.ramp({{170, 180, 230}, {255, 255, 255}}, 12), 80, 21});
    snowField(scene, 118, scene.ramp({{150, 170, 230}, {255, 255, 255}}, 20), 3);
}

Picture championsRun(const ArtSources& sources) {
    Scene scene;
    slopeScene(scene, {{20, 70, 190}, {120, 180, 255}, {220, 240, 255}});
    const std::vector<int> ega = egaColours(scene);
    const Ramp green = scene.ramp({{10, 40, 20}, {40, 110, 50}}, 8);
    const std::uint8_t white = std::uint8_t(ega[15]);
    // The remainder staggers the trees: the two on the left stand on row 150 and the two on the
    // right on row 160.
    for (int x : {20, 60, 250, 290}) pine(scene, x, 150 + x % 20, 40, green, white);
    // snow sprayed up from the carving skis
    const std::uint8_t spray = std::uint8_t(scene.colour({225, 235, 255}));
    // A fixed start value gives the same spray on every run. The step is the one scenery.cpp uses,
    // repeated here because that function is local to its own file.
    unsigned state = 5;
    for (int i = 0; i < 260; ++i) {
        state = state * 1664525u + 1013904223u;
        // Two numbers come from different bits of one state: along runs from 0 to 0.999 and across
        // from -0.5 to 0.49.
        const double along = (state >> 8) % 1000 / 1000.0, across = (state >> 18) % 100 / 100.0 - 0.5;
        // The trail climbs from about (176, 196) to (246, 136), and across scatters it by up to
        // ten columns and six rows to either side.
        const int x = int(176 + along * 70 + across * 20), y = int(196 - along * 60 + across * 12);
        scene.pixels.set(x, y, spray);
        if (i % 3 == 0) scene.pixels.set(x + 1, y, white);
    }
    // Painted after the spray, so the skier stands in front of it, and before the snowflakes,
    // which fall over him.
    paintSprite(scene, sources.sprites.at("skier_left"), 136, 96, 3, ega);
    snowflakes(scene, 120, white, 41, 199);
    bigText(scene, sources.font, 160, 14, "THE CHAMPION'S RUN", boldLetters(scene, 2, {{255, 255, 170}, {255, 190, 40}, {200, 80, 0}}, {60, 20, 0}));
    caption(scene, sources.font, 180, "ONE LAST RUN, FASTER THAN EVER");
    return scene.finish("skavrn.041");
}

Picture podium(const ArtSources& sources) {
    Scene scene;
    slopeScene(scene, {{10, 40, 140}, {90, 140, 230}, {200, 220, 255}});
    const std::vector<int> ega = egaColours(scene);
    struct Step {
        int x, top, place;
        Rgb colour;
    };
    // The order matters because later steps paint over earlier ones: third place covers columns
    // 170 to 210 of the winner's step from row 156 down.
    const Step steps[] = {{110, 130, 1, {250, 200, 40}}, {50, 148, 2, {200, 200, 215}}, {170, 156, 3, {205, 120, 50}}};
    const Ramp shade = scene.ramp({{60, 60, 90}, {240, 240, 255}}, 12);
    for (const Step& s : steps) {
        const int x2 = s.x + (s.place == 1 ? 100 : 60);
        // Each face darkens from 0.9 at its left edge to about 0.4 at its right, which keeps
        // neighbouring steps apart where they meet.
        for (int y = s.top; y < 200; ++y)
            for (int x = s.x; x <= x2; ++x) scene.pixels.set(x, y, scene.shade(shade, 0.9 - 0.5 * (x - s.x) / (x2 - s.x + 1.0), x, y));
        // The same colour is given twice because a ramp blends between two stops; the number comes
        // out in one flat colour.
        bigText(scene, sources.font, (s.x + x2) / 2, s.top + 8, std::to_string(s.place), boldLetters(scene, 2, {s.colour, s.colour}, {40, 30, 0}));
    }
    // Each skier's top row is the top of his step less 72. The step heights 130, 148 and 156 are
    // repeated in these calls, so a change to the table above has to be made here too.
    paintSprite(scene, sources.sprites.at("skier_straight"), 148, 130 - 72, 2, ega);
    paintSprite(scene, sources.sprites.at("skier_left"), 68, 148 - 72, 2, ega);
    paintSprite(scene, sources.sprites.at("skier_straight"), 188, 156 - 72, 2, ega);
    bigText(scene, sources.font, 160, 10, "THE PODIUM", boldLetters(scene, 3, {{255, 255, 255}, {150, 220, 255}, {40, 110, 220}}, {0, 20, 70}));
    caption(scene, sources.font, 38, "FIRST PLACE IS YOURS");
    return scene.finish("skavrn.042");
}

Picture medal(const ArtSources& sources) {
    Scene scene;
    verticalGradient(scene, scene.ramp({{60, 0, 20}, {150, 20, 40}, {60, 0, 20}}, 48), 0, 199);
    // rays behind the medal
    const std::uint8_t ray = std::uint8_t(scene.colour({170, 40, 60}));
    // Every second sixteenth of the circle is filled, giving eight rays with gaps of the same 22.5
    // degrees. The ends lie 300 across but 250 down, the 1.2 ratio of the pixels, so the rays look
    // equally long in all directions.
    for (int i = 0; i < 16; i += 2) {
        const double a = i * 3.14159265 / 8, b = (i + 1) * 3.14159265 / 8;
        fillPolygon(scene.pixels, {{160, 112}, {160 + 300 * std::cos(a), 112 + 250 * std::sin(a)},
                                   {160 + 300 * std::cos(b), 112 + 250 * std::sin(b)}}, ray);
    }
    const std::uint8_t blue = std::uint8_t(scene.colour({20, 60, 200})), white = std::uint8_t(scene.colour({255, 255, 255}));
    // The two bands cross as they come down, and the white stripes follow the same slant inside
    // them. They end at row 80, where the medal, painted later, hides their cut ends: its rim
    // starts near row 75.
    fillPolygon(scene.pixels, {{120, 0}, {150, 0}, {170, 80}, {150, 80}}, blue);
    fillPolygon(scene.pixels, {{200, 0}, {170, 0}, {150, 80}, {170, 80}}, blue);
    fillPolygon(scene.pixels, {{131, 0}, {137, 0}, {157, 80}, {151, 80}}, white);
    fillPolygon(scene.pixels, {{189, 0}, {183, 0}, {163, 80}, {169, 80}}, white);
    const Ramp gold = scene.ramp({{255, 255, 200}, {255, 210, 60}, {180, 100, 0}, {90, 40, 0}}, 24);
    disc(scene, 160, 118, 52, gold);
    // This ramp runs from dark to bright, the reverse of the gold one, so the same lighting makes
    // the inner face look sunken within a raised rim.
    disc(scene, 160, 118, 40, scene.ramp({{120, 60, 0}, {230, 170, 30}, {255, 240, 150}}, 16));
    const std::vector<int> ega = egaColours(scene);
    paintSprite(scene, sources.sprites.at("snowflake"), 146, 92, 4, ega);
    bigText(scene, sources.font, 160, 176, "FROSTVELLINE CHAMPION", boldLetters(scene, 1, {{255, 255, 200}, {255, 200, 60}}, {60, 20, 0}));
    return scene.finish("skavrn.043");
}

Picture celebration(const ArtSources& sources) {
    Scene scene;
    verticalGradient(scene, scene.ramp({{0, 0, 20}, {20, 20, 80}, {60, 40, 110}}, 40), 0, 150);
    stars(scene, 80, std::uint8_t(scene.colour({255, 255, 255})), 13, 120);
    const struct Burst { int x, y, r; Rgb colour; } bursts[] = {
        {70, 50, 34, {255, 80, 80}}, {165, 34, 40, {255, 240, 90}}, {255, 58, 30, {110, 255, 140}}, {120, 95, 22, {120, 200, 255}}};
    for (const Burst& b : bursts) {
        const std::uint8_t bright = std::uint8_t(scene.colour(b.colour));
        // Half of each component, for the outer ends of the sparks.
        const std::uint8_t dim = std::uint8_t(scene.colour({std::uint8_t(b.colour[0] / 2), std::uint8_t(b.colour[1] / 2), std::uint8_t(b.colour[2] / 2)}));
        for (int k = 0; k < 24; ++k) {
            const double a = k * 3.14159265 / 12;
            // Dots sit two apart on 24 spokes, and those beyond two thirds of the radius are dim:
            // for a radius of 34, from 24 outwards. Only the row offset is divided by the pixel
            // aspect, which keeps the burst round on screen.
            for (int s = 4; s < b.r; s += 2) {
                const int x = b.x + int(s * std::cos(a)), y = b.y + int(s * std::sin(a) / kPixelAspect);
                scene.pixels.set(x, y, s > b.r * 2 / 3 ? dim : bright);
            }
        }
    }
    // the village below: snowy roofs and lit windows
    snowField(scene, 150, scene.ramp({{60, 70, 130}, {200, 210, 255}}, 16), 8);
    const std::uint8_t wall = std::uint8_t(scene.colour({90, 50, 30})), roof = std::uint8_t(scene.colour({230, 235, 255}));
    const std::uint8_t window = std::uint8_t(scene.colour({255, 220, 100}));
    for (int i = 0; i < 6; ++i) {
        // Houses stand 52 columns apart, every other one six rows lower. A roof is 44 wide with
        // its eaves, which leaves eight columns between neighbours.
        const int x = 14 + i * 52, base = 178 + (i % 2) * 6, w = 34;
        fillRect(scene.pixels, x, base - 22, x + w, base, wall);
        // Painted after the wall and starting one row below its top edge, so no sky shows between
        // the two.
        fillPolygon(scene.pixels, {{x - 5.0, base - 21.0}, {x + w / 2.0, base - 40.0}, {x + w + 5.0, base - 21.0}}, roof);
        fillRect(scene.pixels, x + 6, base - 16, x + 12, base - 10, window);
        fillRect(scene.pixels, x + 22, base - 16, x + 28, base - 10, window);
    }
    bigText(scene, sources.font, 160, 110, "THE WHOLE VALLEY CELEBRATES", boldLetters(scene, 1, {{255, 255, 255}, {255, 220, 150}}, {40, 0, 40}));
    return scene.finish("skavrn.044");
}

Picture theEnd(const ArtSources& sources) {
    Scene scene;
    verticalGradient(scene, scene.ramp({{0, 0, 30}, {20, 30, 100}, {90, 60, 140}}, 40), 0, 140);
    // The stars may fall as low as row 120, so they go in before the ridge, which then covers
    // those behind the mountains.
    stars(scene, 120, std::uint8_t(scene.colour({255, 255, 255})), 31, 120);
    ridge(scene, {{-10, 130}, {100, 80}, {190, 110}, {260, 70}, {330, 120}}, 160,
          0.35, {scene.ramp({{20, 20, 50}, {60, 60, 100}}, 10), scene.ramp({{110, 120, 190}, {210, 220, 255}}, 10), 105, 7});
    snowField(scene, 150, scene.ramp({{60, 70, 140}, {200, 210, 250}}, 16), 5);
    bigText(scene, sources.font, 160, 40, "THE END", boldLetters(scene, 4, {{255, 255, 190}, {255, 200, 60}, {190, 80, 0}}, {50, 10, 0}));
    caption(scene, sources.font, 100, "THANK YOU FOR PLAYING FROSTVELLINE 3.3");
    return scene.finish("Skavrn.045");
}

}  // namespace

// Every picture builds its own scene, so palette entries and ramps are never shared between them
// and each has the full 256 colours. The list follows the numbers in the file names, 041 to 045.
// An exception from one picture means that no list is returned at all.
std::vector<Picture> storyPictures(const ArtSources& sources) {
    return {championsRun(sources), podium(sources), medal(sources), celebration(sources), theEnd(sources)};
}

}  // namespace assets
