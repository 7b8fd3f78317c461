// The panels, the title screen and the dialogs fit the text the game prints into them.
#include <gtest/gtest.h>

#include "tests/assets/game_screen.h"

namespace assetstest {
namespace {

struct Drawn {
    const char* file;
    int x;
    int y;
    BlockAction action;
};

constexpr BlockAction R = BlockAction::replace;
constexpr BlockAction X = BlockAction::bitXor;

// The playfield drawing, in the game's order.
const Drawn kPlayfield[] = {
    {"Skavrn.009", 50, 10, X},   {"Skavrn.008", 52, 249, X},  {"Skavrn.010", 50, 148, X},  {"Skavrn.011", 464, 10, X},
    {"Skavrn.012", 555, 11, X},  {"Skavrn.013", 464, 38, X},  {"Skavrn.012", 555, 39, X},  {"Skavrn.014", 464, 66, X},
    {"Skavrn.015", 555, 66, X},  {"Skavrn.019", 464, 86, X},  {"Skavrn.015", 555, 94, X},  {"Skavrn.016", 464, 114, X},
    {"Skavrn.020", 490, 230, X}, {"Skavrn.024", 52, 182, R},  {"Skavrn.026", 492, 190, R}, {"Skavrn.028", 52, 125, R},
    {"Skavrn.035", 464, 151, R},
};

class PanelArt : public GameScreen {
protected:
    void SetUp() override {
        GameScreen::SetUp();
        for (const char* file : {"Skavrn.008", "Skavrn.009", "Skavrn.020", "Skavrn.022", "Skavrn.037"})
            load(file, kLargeElements);
        for (const char* file : {"Skavrn.010", "Skavrn.011", "Skavrn.012", "Skavrn.013", "Skavrn.014", "Skavrn.015",
                                 "Skavrn.016", "Skavrn.017", "Skavrn.018", "Skavrn.019", "Skavrn.023", "Skavrn.024",
                                 "Skavrn.026", "Skavrn.027", "Skavrn.028", "Skavrn.029", "Skavrn.035", "Skavrn.036",
                                 "Skavrn.040"})
            load(file, kSmallElements);
    }
    void drawPlayfield() {
        fill(0, 0, 207, 349, 7);
        fill(446, 0, 639, 349, 7);
        for (const Drawn& d : kPlayfield) draw(d.file, d.x, d.y, d.action);
    }
    // The pixels of text cells from (row, column) on, 8 x 14 each.
    bool cellsBlack(int row, int column, int cells) const {
        return allOfColour(8 * (column - 1), 14 * (row - 1), 8 * (column - 1 + cells) - 1, 14 * row - 1, 0);
    }
};

// Each status number is printed in white on black cells: the fields must be black wherever the
// longest value the game prints there can reach, so that the text hides no label or end piece.
TEST_F(PanelArt, StatusFieldsAreBlackUnderTheLongestNumbers) {
    drawPlayfield();
    struct Field {
        const char* what;
        int row, column, cells;
    };
    const Field fields[] = {
        {"time, and its seven-blank wipe", 2, 65, 7}, {"score", 4, 65, 7},  {"highest score", 6, 65, 7},
        {"longest time", 8, 68, 7},                  {"tries", 10, 65, 3}, {"level", 12, 65, 3},
    };
    for (const Field& f : fields) EXPECT_TRUE(cellsBlack(f.row, f.column, f.cells)) << f.what;
}

TEST_F(PanelArt, PanelPicturesStayOnTheGreyPanels) {
    drawPlayfield();
    EXPECT_TRUE(allOfColour(208, 0, 445, 349, 0));
    // the panels' outer edges stay grey, so each panel reads as one plate
    EXPECT_TRUE(allOfColour(0, 0, 207, 3, 7));
    EXPECT_TRUE(allOfColour(446, 0, 639, 3, 7));
    EXPECT_TRUE(allOfColour(0, 0, 3, 349, 7));
    EXPECT_TRUE(allOfColour(636, 0, 639, 349, 7));
}

TEST_F(PanelArt, TheNoticesReplaceTheirPlainStateExactly) {
    drawPlayfield();
    const std::vector<int> panels = region(0, 0, 639, 349);
    // a notice drawn over its plain state changes nothing outside the plain block's rectangle
    struct Notice {
        const char* plain;
        const char* lit;
        int x, y;
    };
    for (const Notice& n : {Notice{"Skavrn.026", "Skavrn.027", 492, 190}, Notice{"Skavrn.028", "Skavrn.029", 52, 125}}) {
        draw(n.lit, n.x, n.y);
        draw(n.plain, n.x, n.y);
        EXPECT_EQ(region(0, 0, 639, 349), panels) << n.lit << " reaches past " << n.plain;
    }
}

TEST_F(PanelArt, TheNameFieldOfTheTitleScreenHoldsALongName) {
    fill(0, 0, 640, 350, 7);
    draw("Skavrn.017", 31, 142, X);
    for (int x : {122, 212, 302, 392}) draw("Skavrn.018", x, 149, X);
    draw("Skavrn.012", 482, 151, X);
    EXPECT_TRUE(cellsBlack(12, 11, 56)) << "row 12 from column 11, where the name is typed";
    EXPECT_FALSE(allOfColour(0, 140, 639, 153, 7)) << "something above the field asks for the name";
}

// Dialogs are drawn over the slope only, and those taken away with xor leave black behind.
TEST_F(PanelArt, DialogsStayOnTheSlope) {
    drawPlayfield();
    const std::vector<int> left = region(0, 0, 207, 349), right = region(446, 0, 639, 349);
    for (const Drawn& d : {Drawn{"Skavrn.022", 280, 140, R}, Drawn{"Skavrn.023", 280, 140, R},
                           Drawn{"Skavrn.037", 280, 120, R}, Drawn{"Skavrn.036", 280, 193, R},
                           Drawn{"Skavrn.040", 300, 131, R}}) {
        draw(d.file, d.x, d.y, d.action);
        EXPECT_EQ(region(0, 0, 207, 349), left) << d.file;
        EXPECT_EQ(region(446, 0, 639, 349), right) << d.file;
        EXPECT_TRUE(allOfColour(208, 320, 445, 349, 0)) << d.file << " reaches below the slope";
    }
}

TEST_F(PanelArt, AnswersArePrintedIntoBlackCells) {
    fill(208, 0, 445, 319, 0);
    draw("Skavrn.037", 280, 120);
    draw("Skavrn.036", 280, 193);
    EXPECT_TRUE(cellsBlack(15, 47, 1)) << "game over: play again?";
    draw("Skavrn.040", 300, 131);
    EXPECT_TRUE(cellsBlack(13, 43, 1)) << "quit?";
}

// The quit dialog's answer N prints a blank into its cell and xors the block away; the pause
// banner goes the same way without the blank. Both must leave the slope black.
TEST_F(PanelArt, DialogsTakenAwayWithXorLeaveTheSlopeBlack) {
    fill(208, 0, 445, 319, 0);
    draw("Skavrn.040", 300, 131);
    con.setCursor(13, 43);
    con.setTextColour(15, 0);
    con.printText("N", false);
    con.setCursor(13, 43);
    con.printText(" ", false);
    draw("Skavrn.040", 300, 131, X);
    EXPECT_TRUE(allOfColour(208, 0, 445, 319, 0)) << "quit dialog";
    draw("Skavrn.023", 280, 140);
    draw("Skavrn.023", 280, 140, X);
    EXPECT_TRUE(allOfColour(208, 0, 445, 319, 0)) << "pause banner";
}

}  // namespace
}  // namespace assetstest
