// The records: the file that keeps them between runs, the update that hands them to the
// player, and the score board that closes the game.
#include <string>

#include "console/rounding.h"
#include "game/game.h"

namespace game {

namespace {

constexpr const char* kRecordsFile = "SKAvrn.002";
constexpr const char* kCreditLine = "Frostvelline 3.3 - thanks for skiing with us. See you on the slopes next winter!";

void printCentred(Game& g, const std::string& text, int row, int foreground, int background) {
    // A 30-character text gives (80 - 30) / 2 - 4 = 21, so it starts four columns left of true
    // centre. Texts of up to 70 characters keep the column at 1 or more.
    const float column = console::floorOf((80.0f - static_cast<float>(text.size())) / 2 - 4);
    g.con.setCursor(row, console::roundToInteger(column));
    g.con.setTextColour(foreground, background);
    g.con.printText(text, true);
}

// The title goes wherever the cursor stands, while the right-hand column is placed from row, so
// the caller must already have the cursor on that row. With row 5, the labels fall on row 6, the
// rule on 7 and the values on 8.
void recordBlock(Game& g, int row, const char* title, const char* valueLabel, int ruleLength,
                 const std::string& holder, float value) {
    g.con.setTextColour(15, {});
    g.con.printText(title, true);
    g.con.setTextColour(15, {});
    g.con.printText("Name", true);
    g.con.setCursor(row + 1, 38);
    g.con.printText(valueLabel, true);
    g.con.setTextColour(6, {});
    g.con.printText(std::string(static_cast<std::size_t>(ruleLength), '\xC4'), true);
    g.con.setTextColour(14, {});
    g.con.printText(holder, false);
    g.con.setCursor(row + 3, 38);
    g.con.printNumber(value, true);
}

}  // namespace

// The order must match writeRecords item for item. The highest level breaks the pattern of the
// other two: its name comes before its number.
void readRecords(Game& g) {
    GameState& s = g.s;
    g.files.openFile(kRecordsFile, 1, console::FileMode::input);
    s.highScore = g.files.readNumberItem(1);
    s.highScoreName = g.files.readWholeLine(1);
    s.longestTime = g.files.readNumberItem(1);
    s.longestTimeName = g.files.readWholeLine(1);
    s.highLevelName = g.files.readWholeLine(1);
    s.highLevel = g.files.readNumberItem(1);
    g.files.closeFile(1);
}

void writeRecords(Game& g) {
    const GameState& s = g.s;
    g.files.openFile(kRecordsFile, 1, console::FileMode::output);
    g.files.writeNumberLine(1, s.highScore);
    g.files.writeStringLine(1, s.highScoreName);
    g.files.writeNumberLine(1, s.longestTime);
    g.files.writeStringLine(1, s.longestTimeName);
    g.files.writeStringLine(1, s.highLevelName);
    g.files.writeNumberLine(1, s.highLevel);
    g.files.closeFile(1);
}

// Each record is judged on its own, and a tie passes it to the current player: a score of 500
// against a record of 500 changes the name. Only memory changes here; writeRecords puts the result
// in the file.
void updateRecords(Game& g) {
    GameState& s = g.s;
    if (s.level >= s.highLevel) {
        s.highLevel = s.level;
        s.highLevelName = s.playerName;
    }
    if (s.score >= s.highScore) {
        s.highScore = s.score;
        s.highScoreName = s.playerName;
    }
    if (s.elapsedTime >= s.longestTime) {
        s.longestTime = s.elapsedTime;
        s.longestTimeName = s.playerName;
    }
}

// Saves the records before drawing, but does not update them, so callers run updateRecords first.
// It never returns, and the dialogs rely on that: the code after their call is for the other
// answer.
void scoreBoard(Game& g) {
    const GameState& s = g.s;
    writeRecords(g);
    g.con.clearScreen();
    printCentred(g, "Frostvelline 3.3 - Score Board", 2, 15, 0);
    printCentred(g, std::string(30, '\xC4'), 3, 6, 0);
    g.con.printText("", true);
    recordBlock(g, 5, "Highest Score", "Score", 44, s.highScoreName, s.highScore);
    // The blank line moves the cursor from row 9 to row 10, where the next block expects it.
    g.con.printText("", true);
    recordBlock(g, 10, "Longest Time", "Time", 43, s.longestTimeName, s.longestTime);
    g.con.printText("", true);
    recordBlock(g, 15, "Highest Level", "Level", 43, s.highLevelName, s.highLevel);
    g.con.setTextColour(15, {});
    g.con.setCursor(25, 1);
    // The text is 80 characters, a full row, and is printed without a line end so that the board
    // above stays in place.
    g.con.printText(kCreditLine, false);
    g.con.sleepSeconds(5);
    g.program.endProgram();
}

}  // namespace game
