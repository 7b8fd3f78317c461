// The panels, the title screen and the dialogs fit the text the game prints into them.
#include <gtest/gtest.h>

#include "tests/assets/game_screen.h"

namespace assetstest {
namespace {

class PanelArt : public GameScreen {
protected:
    void SetUp() override {
        GameScreen::SetUp();
        for (const game::ImageArray& image : game::kImageArrays) load(image.number);
        for (const game::ImageArray& image : game::kTitleArrays) load(image.number);
    }
    void drawPlayfield() {
        fill(0, 0, 207, 349, 7);
        fill(446, 0, 639, 349, 7);
        for (const game::BlockPlace& place : game::kPlayfieldBlocks) draw(place);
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
        game::BlockPlace plain, lit;
    };
    for (const Notice& n : {Notice{game::kPlainHighScore, game::kNewHighScore},
                            Notice{game::kPlainLongestTime, game::kNewLongestTime}}) {
        draw(n.lit);
        draw(n.plain);
        EXPECT_EQ(region(0, 0, 639, 349), panels) << n.lit.number << " reaches past " << n.plain.number;
    }
}

TEST_F(PanelArt, TheNameFieldOfTheTitleScreenHoldsALongName) {
    fill(0, 0, 640, 350, 7);
    for (const game::BlockPlace& place : game::kTitleBlocks) draw(place);
    EXPECT_TRUE(cellsBlack(12, 11, 56)) << "row 12 from column 11, where the name is typed";
    EXPECT_FALSE(allOfColour(0, 140, 639, 153, 7)) << "something above the field asks for the name";
}

// Dialogs are drawn over the slope only, and those taken away with xor leave black behind.
TEST_F(PanelArt, DialogsStayOnTheSlope) {
    drawPlayfield();
    const std::vector<int> left = region(0, 0, 207, 349), right = region(446, 0, 639, 349);
    for (const game::BlockPlace& dialog : {game::kCrashPicture, game::kPauseBanner, game::kGameOverUpper,
                                           game::kGameOverLower, game::kQuitDialog}) {
        const std::string d = game::imageFileName(dialog.number);
        draw(dialog);
        EXPECT_EQ(region(0, 0, 207, 349), left) << d;
        EXPECT_EQ(region(446, 0, 639, 349), right) << d;
        EXPECT_TRUE(allOfColour(208, 320, 445, 349, 0)) << d << " reaches below the slope";
    }
}

TEST_F(PanelArt, AnswersArePrintedIntoBlackCells) {
    fill(208, 0, 445, 319, 0);
    draw(game::kGameOverUpper);
    draw(game::kGameOverLower);
    EXPECT_TRUE(cellsBlack(15, 47, 1)) << "game over: play again?";
    draw(game::kQuitDialog);
    EXPECT_TRUE(cellsBlack(13, 43, 1)) << "quit?";
}

// The quit dialog's answer N prints a blank into its cell and xors the block away; the pause
// banner goes the same way without the blank. Both must leave the slope black.
TEST_F(PanelArt, DialogsTakenAwayWithXorLeaveTheSlopeBlack) {
    fill(208, 0, 445, 319, 0);
    draw(game::kQuitDialog);
    con.setCursor(13, 43);
    con.setTextColour(15, 0);
    con.printText("N", false);
    con.setCursor(13, 43);
    con.printText(" ", false);
    draw(game::takenAway(game::kQuitDialog));
    EXPECT_TRUE(allOfColour(208, 0, 445, 319, 0)) << "quit dialog";
    draw(game::kPauseBanner);
    draw(game::takenAway(game::kPauseBanner));
    EXPECT_TRUE(allOfColour(208, 0, 445, 319, 0)) << "pause banner";
}

}  // namespace
}  // namespace assetstest
