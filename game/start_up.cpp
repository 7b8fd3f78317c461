// Program start under the error trap, and level start: the pictures of the first start, the
// records, every array and image file, and the switch to the 640x350 mode.
#include <cstdio>

#include "console/image_file.h"
#include "console/rounding.h"
#include "game/game.h"

namespace game {

namespace {

constexpr int kTrapExitStatus = 1;

enum class ArraySize { large, small };

struct PanelImage {
    int number;
    ArraySize size;
};

// Load order from "Skavrn.008" on; "Skavrn.037" comes before "Skavrn.036".
constexpr PanelImage kPanelImages[] = {
    {8, ArraySize::large},  {9, ArraySize::large},  {10, ArraySize::small}, {11, ArraySize::small},
    {12, ArraySize::small}, {13, ArraySize::small}, {14, ArraySize::small}, {15, ArraySize::small},
    {16, ArraySize::small}, {19, ArraySize::small}, {20, ArraySize::large}, {22, ArraySize::large},
    {23, ArraySize::small}, {24, ArraySize::small}, {26, ArraySize::small}, {27, ArraySize::small},
    {28, ArraySize::small}, {29, ArraySize::small}, {32, ArraySize::small}, {33, ArraySize::small},
    {35, ArraySize::small}, {37, ArraySize::large}, {36, ArraySize::small}, {40, ArraySize::small},
};

console::BlockStorage& createArray(std::optional<console::BlockStorage>& array, float upperBound) {
    array.emplace(1, console::roundToInteger(upperBound));
    return *array;
}

void load(Game& g, const std::string& fileName, console::BlockStorage& storage, int element) {
    g.lastFileName = fileName;
    console::loadImageFile(fileName, storage, element);
}

void playGame(Game& g) {
    g.program.resetProgram(g.s);
    g.s.level = 1;
    g.s.firstRun = 1;
    Next next = Next::levelStart;
    for (;;) {
        switch (next) {
            case Next::levelStart: next = levelStart(g); break;
            case Next::runStart: next = runStart(g); break;
            case Next::tick: next = tick(g); break;
            case Next::gameOver: next = gameOverDialog(g); break;
            case Next::levelEnd: next = endOfLevel(g); break;
        }
    }
}

}  // namespace

int runGame(Game& g) {
    return g.program.runUnderTrap([&] { playGame(g); }, [&](const console::RunTimeError& error) {
        // Beyond the screen's one line, the player learns which file and why.
        std::fprintf(stderr, "ski: %s: %s (%d)\n", g.lastFileName.c_str(), console::runTimeErrorMessage(error.number),
                     error.number);
        g.con.clearScreen();
        g.con.setTextColour(6, {});
        g.con.printText("A DATA FILE IS MISSING", true);
        g.program.resetProgram(g.s);
        // A caller must not take the trap's end for a game played to its end.
        g.program.endProgram(kTrapExitStatus);
    });
}

void showPicture(Game& g, const std::string& commandLine) {
    g.lastFileName = commandLine;
    g.program.runChild(commandLine);
}

std::string imageFileName(int imageNumber) {
    char name[16];
    std::snprintf(name, sizeof name, imageNumber <= 7 ? "SKAVRN.%03d" : "Skavrn.%03d", imageNumber);
    return name;
}

Next levelStart(Game& g) {
    GameState& s = g.s;
    s.scoreNoticeShown = 0;
    if (s.firstRun != 0) {
        showPicture(g, "TLVKopb skavrn.021");
        showPicture(g, "TLVKOPa skavrn.001");
    }
    readRecords(g);
    s.objectCount = 5;
    s.tries = 4;

    console::BlockStorage& object = createArray(s.objectBlock, 1000);
    console::BlockStorage& skier = createArray(s.skierBlocks, 3000);
    console::BlockStorage& eraser = createArray(s.objectEraser, 1000);
    s.objectX.emplace();
    s.objectY.emplace();
    s.objectX->fill(0);
    s.objectY->fill(0);

    g.con.clearScreen();
    g.con.setTextColour(15, {});
    g.con.setCursor(25, 1);
    g.con.printText("...Loading...", true);

    // INT(13.5) is 13: 2630 and 2110 elements.
    const float largeSize = console::floorOf(13.5f) * 202 + 4;
    const float smallSize = console::floorOf(13.5f) * 162 + 4;

    load(g, "SKAVRN.003", eraser, 1);
    load(g, "SKAVRN.004", object, 1);
    load(g, "SKAVRN.005", skier, 1);
    load(g, "SKAVRN.006", skier, 1001);
    load(g, "SKAVRN.007", skier, 2001);
    for (const PanelImage& image : kPanelImages) {
        console::BlockStorage& storage =
            createArray(s.images[image.number], image.size == ArraySize::large ? largeSize : smallSize);
        load(g, imageFileName(image.number), storage, 1);
    }

    g.con.setDisplayMode(9);
    if (s.firstRun != 0) {
        load(g, "Skavrn.012", createArray(s.titleNameFrame, smallSize), 1);
        load(g, "Skavrn.017", createArray(s.titleLabel, smallSize), 1);
        load(g, "Skavrn.018", createArray(s.titleField, smallSize), 1);
        titleAndNamePrompt(g);
    }
    drawPlayfield(g);
    return Next::runStart;
}

}  // namespace game
