// The playfield as the first tick leaves it: grey panels with their blocks, the black slope with
// the skier, the status numbers in their cells. The picture expected is painted from the
// drawing steps and the game folder's image files, so other art changes nothing here.
#include <gtest/gtest.h>

#include "tests/game/game_folder.h"
#include "tests/game/screen.h"

namespace gametest {
namespace {

struct PanelBlock {
    const char* file;
    int x, y;
    Draw how;
};

constexpr PanelBlock kPanelBlocks[] = {
    {"Skavrn.009", 50, 10, Draw::xorOnto},   {"Skavrn.008", 52, 249, Draw::xorOnto},
    {"Skavrn.010", 50, 148, Draw::xorOnto},  {"Skavrn.011", 464, 10, Draw::xorOnto},
    {"Skavrn.012", 555, 11, Draw::xorOnto},  {"Skavrn.013", 464, 38, Draw::xorOnto},
    {"Skavrn.012", 555, 39, Draw::xorOnto},  {"Skavrn.014", 464, 66, Draw::xorOnto},
    {"Skavrn.015", 555, 66, Draw::xorOnto},  {"Skavrn.019", 464, 86, Draw::xorOnto},
    {"Skavrn.015", 555, 94, Draw::xorOnto},  {"Skavrn.016", 464, 114, Draw::xorOnto},
    {"Skavrn.020", 490, 230, Draw::xorOnto}, {"Skavrn.024", 52, 182, Draw::replace},
    {"Skavrn.026", 492, 190, Draw::replace}, {"Skavrn.028", 52, 125, Draw::replace},
    {"Skavrn.035", 464, 151, Draw::replace},
};

struct StatusText {
    int row, column;
    const char* text;
};

TEST(Playfield, PanelsSlopeSkierAndStatusStandWhereTheyBelong) {
    const fs::path folder = gameFolder({" 42 ", "Bob", " 7.5 ", "Bob", "Bob", " 3 "});
    const auto run = runSki(folder, "100 type Ann\n100 key Enter\n110 snap field.png\n110 quit\n");
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;

    Screen expected;
    expected.fill(0, 0, 207, 349, 7);
    expected.fill(446, 0, 639, 349, 7);
    for (const PanelBlock& b : kPanelBlocks) expected.draw(loadPicture(folder / b.file), b.x, b.y, b.how);
    expected.draw(loadPicture(folder / "SKAVRN.006"), 320, 250, Draw::replace);  // straight, at the run's start
    // Time, score, highest score, longest time, tries, and the level from the run start.
    constexpr StatusText kStatus[] = {{2, 65, " 0 "}, {4, 65, " 0 "}, {6, 65, " 42 "},
                                      {8, 68, " 7.5 "}, {10, 65, " 4 "}, {12, 65, " 1 "}};
    for (const StatusText& t : kStatus) expected.print(t.row, t.column, t.text, 15);

    const Screen field = Screen::fromPng(folder / "field.png");
    const struct {
        const char* region;
        int x1, y1, x2, y2;
    } regions[] = {{"left panel", 0, 0, 207, 349},
                   {"slope", 208, 0, 445, 319},
                   {"strip below the slope", 208, 320, 445, 349},
                   {"right panel", 446, 0, 639, 349}};
    for (const auto& r : regions) EXPECT_EQ(field.differencesIn(expected, r.x1, r.y1, r.x2, r.y2), 0) << r.region;
}

}  // namespace
}  // namespace gametest
