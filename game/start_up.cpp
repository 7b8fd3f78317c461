// Program start under the error trap, and level start: the pictures of the first start, the
// records, every array and image file, and the switch to the 640x350 mode.
#include <cstdio>

#include "console/image_file.h"
#include "game/game.h"

namespace game {

namespace {

constexpr int kTrapExitStatus = 1;

console::BlockStorage& createArray(std::optional<console::BlockStorage>& array, int elements) {
    array.emplace(1, elements);
    return *array;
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
        const std::string named = error.fileName.empty() ? std::string() : error.fileName + ": ";
        std::fprintf(stderr, "ski: %s%s (%d)\n", named.c_str(), console::runTimeErrorMessage(error.number),
                     error.number);
        g.con.clearScreen();
        g.con.setTextColour(6, {});
        g.con.printText("A DATA FILE IS MISSING", true);
        g.program.resetProgram(g.s);
        // A caller must not take the trap's end for a game played to its end.
        g.program.endProgram(kTrapExitStatus);
    });
}

Next levelStart(Game& g) {
    GameState& s = g.s;
    s.scoreNoticeShown = 0;
    if (s.firstRun != 0) {
        g.program.runChild("TLVKopb skavrn.021");
        g.program.runChild("TLVKOPa skavrn.001");
    }
    readRecords(g);
    s.objectCount = 5;
    s.tries = 4;

    console::BlockStorage& object = createArray(s.objectBlock, kPoseElements);
    console::BlockStorage& skier = createArray(s.skierBlocks, kSkierElements);
    console::BlockStorage& eraser = createArray(s.objectEraser, kPoseElements);
    s.objectX.emplace();
    s.objectY.emplace();
    s.objectX->fill(0);
    s.objectY->fill(0);

    g.con.clearScreen();
    g.con.setTextColour(15, {});
    g.con.setCursor(25, 1);
    g.con.printText("...Loading...", true);

    console::loadImageFile("SKAVRN.003", eraser, 1);
    console::loadImageFile("SKAVRN.004", object, 1);
    console::loadImageFile("SKAVRN.005", skier, 1);
    console::loadImageFile("SKAVRN.006", skier, 1001);
    console::loadImageFile("SKAVRN.007", skier, 2001);
    for (const ImageArray& image : kImageArrays)
        console::loadImageFile(imageFileName(image.number), createArray(s.images[image.number], image.elements), 1);

    g.con.setDisplayMode(9);
    if (s.firstRun != 0) {
        for (const ImageArray& image : kTitleArrays)
            console::loadImageFile(imageFileName(image.number),
                                   createArray(titleArray(s, image.number), image.elements), 1);
        titleAndNamePrompt(g);
    }
    drawPlayfield(g);
    return Next::runStart;
}

}  // namespace game
