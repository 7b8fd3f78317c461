// The title screen with the name prompt, and the static playfield: grey panels, black slope.
#include <algorithm>
#include <cctype>

#include "console/rounding.h"
#include "game/game.h"

namespace game {

namespace {

// Taking each byte as unsigned char keeps characters above 127 from reaching toupper as negative
// values, which it does not accept.
std::string upperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Goes through titleArray rather than the images array, because image 12 has a separate title
// copy. The array is dereferenced unchecked, so it must be loaded first.
void drawTitleBlock(Game& g, const BlockPlace& block) {
    g.con.drawBlock(block.x, block.y, *titleArray(g.s, block.number), 1, block.action);
}

}  // namespace

// Any number other than 17 or 18 gives the name frame, so callers should pass only 12, 17 or 18.
std::optional<console::BlockStorage>& titleArray(GameState& s, int imageNumber) {
    switch (imageNumber) {
        case 17: return s.titleLabel;
        case 18: return s.titleField;
        default: return s.titleNameFrame;
    }
}

void titleAndNamePrompt(Game& g) {
    g.con.clearScreen();
    // One pixel past the screen on both sides: the fill is clipped to exactly the whole screen.
    g.con.fillBox(0, 0, 640, 350, 7);
    for (const BlockPlace& block : kTitleBlocks) drawTitleBlock(g, block);

    for (;;) {
        g.con.setTextColour(15, {});
        g.con.setCursor(12, 11);
        const std::string item = g.con.readLine("");
        const std::string capitals = upperCase(item);
        // Only the comparison uses capitals, so "quit" ends the program while any other name is
        // kept as typed.
        if (capitals == "QUIT" || capitals == "EXIT") g.program.endProgram();
        if (item.empty()) {
            g.con.beep();
            continue;
        }
        g.s.playerName = item;
        return;
    }
}

void drawPlayfield(Game& g) {
    g.con.clearScreen();
    // The two fills leave the columns between 207 and 446 as cleared, which is the slope. They
    // must come before the blocks, since the xor blocks combine with whatever is already on the
    // screen.
    g.con.fillBox(0, 0, 207, 349, 7);
    g.con.fillBox(446, 0, 639, 349, 7);
    for (const BlockPlace& block : kPlayfieldBlocks) drawImage(g, block);
}

void drawImage(Game& g, const BlockPlace& place) { drawImage(g, place.x, place.y, place.number, place.action); }

void drawImage(Game& g, float x, float y, int imageNumber, BlockAction action) {
    GameState& s = g.s;
    // The three skier poses share one array, 1000 elements apart, so only the starting element
    // differs. Other numbers index the images array directly and must be loaded and no higher than
    // kLastImage.
    switch (imageNumber) {
        case 3: g.con.drawBlock(x, y, *s.objectEraser, 1, action); break;
        case 4: g.con.drawBlock(x, y, *s.objectBlock, 1, action); break;
        case 5: g.con.drawBlock(x, y, *s.skierBlocks, 1, action); break;
        case 6: g.con.drawBlock(x, y, *s.skierBlocks, 1001, action); break;
        case 7: g.con.drawBlock(x, y, *s.skierBlocks, 2001, action); break;
        default: g.con.drawBlock(x, y, *s.images[imageNumber], 1, action); break;
    }
}

void drawSkier(Game& g, BlockAction action) {
    // The pose is itself the starting element in skierBlocks (1, 1001 or 2001), not a count from 0
    // to 2.
    const int pose = console::roundToInteger(g.s.skierPose);
    g.con.drawBlock(g.s.skierX, 250, *g.s.skierBlocks, pose, action);
}

}  // namespace game
