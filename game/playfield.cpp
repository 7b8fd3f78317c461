// The title screen with the name prompt, and the static playfield: grey panels, black slope.
#include <algorithm>
#include <cctype>

#include "console/rounding.h"
#include "game/game.h"

namespace game {

namespace {

std::string upperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

void drawTitleBlock(Game& g, float x, float y, const std::optional<console::BlockStorage>& storage,
                    const char* fileName) {
    g.lastFileName = fileName;
    g.con.drawBlock(x, y, *storage, 1, BlockAction::bitXor);
}

struct PanelBlock {
    int imageNumber;
    float x, y;
    BlockAction action;
};

constexpr BlockAction kXor = BlockAction::bitXor;
constexpr BlockAction kReplace = BlockAction::replace;

constexpr PanelBlock kPanelBlocks[] = {
    {9, 50, 10, kXor},      {8, 52, 249, kXor},     {10, 50, 148, kXor},    {11, 464, 10, kXor},
    {12, 555, 11, kXor},    {13, 464, 38, kXor},    {12, 555, 39, kXor},    {14, 464, 66, kXor},
    {15, 555, 66, kXor},    {19, 464, 86, kXor},    {15, 555, 94, kXor},    {16, 464, 114, kXor},
    {20, 490, 230, kXor},   {24, 52, 182, kReplace}, {26, 492, 190, kReplace}, {28, 52, 125, kReplace},
    {35, 464, 151, kReplace},
};

}  // namespace

void titleAndNamePrompt(Game& g) {
    g.con.clearScreen();
    // One pixel past the screen on both sides: the fill is clipped to exactly the whole screen.
    g.con.fillBox(0, 0, 640, 350, 7);
    drawTitleBlock(g, 31, 142, g.s.titleLabel, "Skavrn.017");
    for (float x : {122.0f, 212.0f, 302.0f, 392.0f}) drawTitleBlock(g, x, 149, g.s.titleField, "Skavrn.018");
    drawTitleBlock(g, 482, 151, g.s.titleNameFrame, "Skavrn.012");

    for (;;) {
        g.con.setTextColour(15, {});
        g.con.setCursor(12, 11);
        const std::string item = g.con.readLine("");
        const std::string capitals = upperCase(item);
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
    g.con.fillBox(0, 0, 207, 349, 7);
    g.con.fillBox(446, 0, 639, 349, 7);
    for (const PanelBlock& block : kPanelBlocks) drawImage(g, block.x, block.y, block.imageNumber, block.action);
}

void drawImage(Game& g, float x, float y, int imageNumber, BlockAction action) {
    g.lastFileName = imageFileName(imageNumber);
    GameState& s = g.s;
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
    const int pose = console::roundToInteger(g.s.skierPose);
    g.lastFileName = imageFileName(5 + pose / 1000);
    g.con.drawBlock(g.s.skierX, 250, *g.s.skierBlocks, pose, action);
}

}  // namespace game
