// The start-up pictures and the pictures between the levels.
#include "assets/tool/pictures.h"

#include "assets/tool/scenery.h"

namespace assets {

// Declared outside the unnamed namespace on purpose: inside it the name would have internal
// linkage and mean a different function.
std::vector<Picture> storyPictures(const ArtSources& sources);

namespace {

// kDay fills this by position, so the order of the fields matters: sky, then lit and shaded rock,
// then lit and shaded snow.
struct DayLight {
    // Must not be empty: landscape takes the last colour, the one at the horizon, as its haze.
    std::vector<Rgb> sky;  // top to bottom
    Rgb rockLit, rockShade, snowLit, snowShade;
};

// Morning, noon, afternoon, evening and night: the levels go on through one day on the mountain.
const DayLight kDay[] = {
    {{{40, 80, 160}, {120, 160, 230}, {250, 200, 160}}, {120, 100, 110}, {50, 40, 70}, {255, 240, 230}, {170, 170, 220}},
    {{{10, 60, 200}, {80, 150, 255}, {200, 230, 255}}, {110, 100, 100}, {40, 40, 60}, {255, 255, 255}, {160, 190, 230}},
    {{{30, 70, 170}, {110, 150, 230}, {255, 220, 140}}, {130, 100, 80}, {50, 40, 50}, {255, 245, 210}, {180, 170, 210}},
    {{{30, 20, 90}, {170, 70, 130}, {255, 150, 60}}, {110, 60, 70}, {40, 20, 50}, {255, 200, 170}, {150, 110, 170}},
    {{{0, 0, 20}, {10, 20, 70}, {40, 60, 120}}, {40, 40, 70}, {10, 10, 30}, {190, 200, 240}, {80, 90, 150}},
};

// Mountains and snow under the given light.
void landscape(Scene& scene, const DayLight& light, int seed) {
    // Painted from back to front: sky, far ridge, near ridge, snow. Each later layer covers the
    // foot of the one before, so the order cannot change.
    verticalGradient(scene, scene.ramp(light.sky, 40), 0, 130);
    const Rgb haze = light.sky.back();
    // f is the share of b and must stay within 0 to 1 for the result to fit a byte. Evening rock
    // shade, red 40, mixed 0.6 into haze of red 255 gives 16 + 153 = 169.
    auto mix = [](Rgb a, Rgb b, double f) {
        return Rgb{std::uint8_t(a[0] * (1 - f) + b[0] * f), std::uint8_t(a[1] * (1 - f) + b[1] * f),
                   std::uint8_t(a[2] * (1 - f) + b[2] * f)};
    };
    // The far ridge is blended towards the haze, the shaded colours more than the lit ones, so it
    // looks paler and flatter than the near ridge, which takes the light's colours unmixed.
    RidgeStyle far{scene.ramp({mix(light.rockShade, haze, 0.6), mix(light.rockLit, haze, 0.5)}, 10),
                   scene.ramp({mix(light.snowShade, haze, 0.4), mix(light.snowLit, haze, 0.3)}, 10), 75, seed};
    // The outline starts and ends ten pixels outside the 320 columns, so no end of the ridge
    // shows. The seed shifts one peak a little: level 1 passes 11, and 11 % 7 = 4 puts it at row
    // 52.
    ridge(scene, {{-10, 95}, {60, double(48 + seed % 7)}, {150, 70}, {230, 40}, {330, 80}}, 130, 0.35, far);
    RidgeStyle near{scene.ramp({light.rockShade, light.rockLit}, 16), scene.ramp({light.snowShade, light.snowLit}, 16),
                    92, seed + 3};
    ridge(scene, {{-10, 120}, {80, 70}, {170, 110}, {260, double(62 + seed % 9)}, {330, 105}}, 140, 0.4, near);
    snowField(scene, 132, scene.ramp({light.snowShade, light.snowLit}, 20), seed);
}

void forest(Scene& scene, const DayLight& light, const std::vector<int>& xs, int baseY, int height) {
    // Pines step down 0, 3 and 6 rows in turn and every second one is a quarter shorter, so a row
    // of them does not look ruled. A height of 44 alternates with 33.
    const Ramp green = scene.ramp({{10, 40, 20}, {40, 110, 50}}, 8);
    const std::uint8_t snow = std::uint8_t(scene.colour(light.snowLit));
    for (std::size_t i = 0; i < xs.size(); ++i)
        pine(scene, xs[i], baseY + int(i % 3) * 3, height - int(i % 2) * height / 4, green, snow);
}

Lettering goldLetters(Scene& scene, int scale) {
    return boldLetters(scene, scale, {{255, 255, 170}, {255, 200, 40}, {200, 90, 0}}, {60, 20, 0});
}

Lettering iceLetters(Scene& scene, int scale) {
    return boldLetters(scene, scale, {{255, 255, 255}, {150, 220, 255}, {40, 110, 220}}, {0, 20, 70}, {0, 0, 30});
}

Picture title(const ArtSources& sources) {
    Scene scene;
    landscape(scene, kDay[3], 5);
    forest(scene, kDay[3], {12, 34, 52, 268, 290, 306}, 186, 44);
    stars(scene, 60, std::uint8_t(scene.colour({255, 255, 220})), 9, 40);
    const Lettering ice = iceLetters(scene, 3);
    bigText(scene, sources.font, 160, 18, "FROSTVELLINE", ice);
    bigText(scene, sources.font, 160, 48, "3.3", goldLetters(scene, 4));
    // Sprite pixels are EGA numbers, while a scene builds its own colour table; this list
    // translates the one into the other for paintSprite.
    const std::vector<int> ega = egaColours(scene);
    paintSprite(scene, sources.sprites.at("skier_straight"), 148, 116, 2, ega);
    const Lettering small{1, true, scene.ramp({{255, 255, 255}, {200, 220, 255}}, 2), scene.colour({0, 0, 40}), -1};
    bigText(scene, sources.font, 160, 88, "THE DOWNHILL SKI CHALLENGE", small);
    return scene.finish("skavrn.021");
}

Picture howToPlay(const ArtSources& sources) {
    Scene scene;
    landscape(scene, kDay[1], 2);
    const std::uint8_t plate = std::uint8_t(scene.colour({0, 10, 60}));
    textPlate(scene, 8, 6, 311, 193, plate, std::uint8_t(scene.colour({150, 200, 255})));
    bigText(scene, sources.font, 160, 12, "HOW TO PLAY", goldLetters(scene, 2));
    const Lettering white{1, false, scene.ramp({{255, 255, 255}, {210, 225, 255}}, 2), plate, -1};
    const Lettering yellow{1, false, scene.ramp({{255, 255, 120}, {255, 210, 60}}, 2), plate, -1};
    const Lettering cyan{1, false, scene.ramp({{150, 255, 255}, {90, 200, 255}}, 2), plate, -1};
    // keys and what they do in two columns, the rules centred below them
    const std::pair<const char*, const char*> keys[] = {
        {"[ ] ARROWS", "SKI LEFT OR RIGHT - YOU KEEP GOING"},
        {"^ ~ ARROWS", "STAND STILL"},
        {"P", "PAUSE - ENTER SKIS ON"},
        {"ESC", "QUIT, WITH THE SCORE BOARD"},
    };
    bigText(scene, sources.font, 160, 34, "STEER YOUR SKIER PAST THE PINES", cyan);
    int y = 48;
    for (const auto& [key, what] : keys) {
        // bigText places text by its middle, so half the width is added to make all keys start at
        // column 22 and all explanations at 96. textWidth with the default style fits here because
        // these letterings are at scale 1 and not bold.
        bigText(scene, sources.font, 22 + textWidth(sources.font, key) / 2, y, key, yellow);
        bigText(scene, sources.font, 96 + textWidth(sources.font, what) / 2, y, what, white);
        y += 11;
    }
    const std::pair<const char*, const Lettering*> rules[] = {
        {"EVERY PINE YOU PASS: 1 POINT", &yellow},
        {"EVERY PINE YOU HIT: 2 POINTS AND A TRY LOST", &yellow},
        {"4 TRIES TO SPARE IN EVERY LEVEL -", &white},
        {"THE FIFTH CRASH ENDS THE GAME", &white},
        {"A BONUS TRY AT 500, 1000, 1500 AND 2000", &yellow},
        {"FIVE LEVELS, EACH LONGER THAN THE LAST", &cyan},
        {"BEAT THE HIGH SCORE AND THE LONGEST TIME!", &cyan},
    };
    // Four key lines of 11 rows from 48 bring y to 92, so the rules start at 98.
    y += 6;
    for (const auto& [text, style] : rules) {
        bigText(scene, sources.font, 160, y, text, *style);
        // A line beginning with A or T closes a group and gets a wider gap after it. The rules
        // land on rows 98, 109, 120, 131, 146, 161 and 172, within the plate that ends at 193.
        // Rewording the start of a line can therefore move everything below it.
        y += text[0] == 'A' || text[0] == 'T' ? 15 : 11;
    }
    return scene.finish("skavrn.001");
}

// level must be 1 to 5: it picks the light from the five entries of kDay and supplies the last
// digit of the file name.
Picture levelDone(const ArtSources& sources, int level) {
    Scene scene;
    // The seed changes with the level, so the ridges differ from picture to picture as well as the
    // light.
    landscape(scene, kDay[level - 1], 10 + level);
    if (level == 5) stars(scene, 90, std::uint8_t(scene.colour({255, 255, 255})), 4, 70);
    forest(scene, kDay[level - 1], {20, 46, 280, 302}, 190, 50);
    const std::vector<int> ega = egaColours(scene);
    // the finish banner of the slope, strung between two poles, and the skier below it
    const Canvas& red = sources.sprites.at("banner_red");
    const Canvas& yellow = sources.sprites.at("banner_yellow");
    // Ten pieces in alternating colours, 10 columns apart from 110 to 200, reach from the left
    // pole at 108 to the right one at 210.
    for (int i = 0; i < 10; ++i) paintSprite(scene, i % 2 ? yellow : red, 110 + 10 * i, 104, 1, ega);
    // The scene's entry for EGA dark grey. A plain 8 would pick whatever colour the scene's own
    // table holds there.
    fillRect(scene.pixels, 108, 100, 109, 170, std::uint8_t(ega[8]));
    fillRect(scene.pixels, 210, 100, 211, 170, std::uint8_t(ega[8]));
    // Twice the sprite's 36 rows from 122: the boots end at row 193, on the snow of the picture.
    paintSprite(scene, sources.sprites.at(level % 2 ? "skier_left" : "skier_straight"), 148, 122, 2, ega);
    bigText(scene, sources.font, 160, 14, "LEVEL " + std::to_string(level), goldLetters(scene, 3));
    bigText(scene, sources.font, 160, 42, "COMPLETED!", iceLetters(scene, 2));
    const Lettering note{1, true, scene.ramp({{255, 255, 255}, {220, 230, 255}}, 2), scene.colour({0, 0, 40}), -1};
    bigText(scene, sources.font, 160, 66,
            level < 5 ? "NEXT: LEVEL " + std::to_string(level + 1) + " - A LONGER RUN" : "YOU HAVE SKIED THE MOUNTAIN",
            note);
    return scene.finish("LEVEL.00" + std::to_string(level));
}

}  // namespace

// The order here is also the order of the pictures on the review sheet.
std::vector<Picture> buildPictures(const ArtSources& sources) {
    std::vector<Picture> pictures = {title(sources), howToPlay(sources)};
    for (int level = 1; level <= 5; ++level) pictures.push_back(levelDone(sources, level));
    // The returned vector lives until the loop ends, so its pictures can be moved out instead of
    // copying 64,000 pixels each.
    for (Picture& p : storyPictures(sources)) pictures.push_back(std::move(p));
    return pictures;
}

}  // namespace assets
