// The game-over, pause and quit dialogs: they open inside a tick and nothing moves meanwhile.
#include "game/game.h"

namespace game {

namespace {

enum class Answer { yes, no };

// Only a one-character key text answers; an arrow's second character never does.
Answer readAnswer(Game& g) {
    for (;;) {
        const std::string key = g.con.readKey();
        if (key.size() != 1) continue;
        switch (key[0]) {
            case 13: case 'Y': case 'y': return Answer::yes;
            case 'N': case 'n': return Answer::no;
            default: break;
        }
    }
}

}  // namespace

Next gameOverDialog(Game& g) {
    drawImage(g, kGameOverUpper);
    drawImage(g, kGameOverLower);
    g.con.setCursor(15, 47);
    if (readAnswer(g) == Answer::no) {
        g.con.printText("N", true);
        updateRecords(g);
        scoreBoard(g);
    }
    g.con.printText("Y", true);
    g.s.tickCount = 0;
    g.s.tries = 5;
    drawImage(g, kPlainHighScore);
    g.s.level = 1;
    g.s.score = 0;
    return Next::runStart;
}

void pauseDialog(Game& g) {
    drawImage(g, kPauseBanner);
    while (g.con.readKey() != "\r") {
    }
    drawImage(g, takenAway(kPauseBanner));
}

void quitDialog(Game& g) {
    drawImage(g, kQuitDialog);
    g.con.setCursor(13, 43);
    if (readAnswer(g) == Answer::yes) {
        g.con.printText("Y", false);
        updateRecords(g);
        scoreBoard(g);
    }
    g.con.printText("N", false);
    g.con.setCursor(13, 43);
    g.con.printText(" ", false);
    drawImage(g, takenAway(kQuitDialog));
}

}  // namespace game
