// The dialogs of the real game program, driven by scripts: the game over with no key pressed,
// the quit dialog and the pause. The name is typed at 100 ms, so tick n begins at about
// 100 + 50 (n - 1) ms until the first collision (tick 31); the game is over by 20 s.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/game/game_folder.h"
#include "tests/game/in_process_game.h"
#include "tests/game/screen.h"

namespace gametest {
namespace {

// Runs the whole game in a folder of its own for each test and checks what a dialog leaves on the
// screen and in the records file. The script tests type keys and take snapshots at fixed
// milliseconds; where the picture must not have moved on, the snapshot has to fall before the next
// tick. Screens are then compared with the game's own picture files, with expected text cells or
// with another snapshot altered by hand. The extended-key test works in process instead and types
// whenever the open dialog finds no key, so it needs no times.
const Records kNoRecords{" 0 ", "", " 0 ", "", "", " 0 "};
const std::string kName = "100 type Ann\n100 key Enter\n";

// The quit dialog's block, and the one cell of it that its blank is printed in.
constexpr int kQuitX = 300, kQuitY = 131;
// Cells are 8 by 14 pixels: 42 * 8 = 336 and 12 * 14 = 168.
constexpr int kBlankCellX = 336, kBlankCellY = 168;  // row 13, column 43

class NewGame : public testing::TestWithParam<const char*> {};

TEST_P(NewGame, StartsOnLevelOneWithFiveTriesAndWritesNothing) {
    const fs::path folder = gameFolder(kNoRecords);
    const auto run = runSki(folder, kName + "20000 snap over.png\n20100 key " + GetParam() +
                                        "\n20120 snap again.png\n20200 quit\n");
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const Screen over = Screen::fromPng(folder / "over.png");
    const Screen again = Screen::fromPng(folder / "again.png");
    // Row 10 shows the tries left, 0 here and 5 once the new game has begun.
    EXPECT_EQ(over.text(10, 65, 3), " 0 ") << "the dialog comes after the last try";
    EXPECT_EQ(over.differencesFromReplace(loadPicture(folder / "Skavrn.027"), 492, 190), 0)
        << "the new-highest-score notice stands until the new game";
    const struct {
        int row, column;
        const char* text;
    } status[] = {{2, 65, " 0 "}, {4, 65, " 0 "}, {10, 65, " 5 "}, {12, 65, " 1 "}};
    for (const auto& s : status) EXPECT_EQ(again.text(s.row, s.column, 3), s.text) << "row " << s.row;
    EXPECT_EQ(again.differencesFromReplace(loadPicture(folder / "Skavrn.026"), 492, 190), 0);
    EXPECT_EQ(again.text(6, 65, 4), over.text(6, 65, 4)) << "the records raised in play stay; none is read";
    // The peaks raised in play are not saved by a new game, so the file still holds the starting
    // records.
    EXPECT_EQ(readFile(folder / "SKAvrn.002"), recordsFileText(kNoRecords));
}

INSTANTIATE_TEST_SUITE_P(Answers, NewGame, testing::Values("Enter", "y", "Y"));

TEST(NewGame, KeepsThePlayersName) {
    const fs::path folder = gameFolder(kNoRecords);
    // No name is typed for the second game, yet its board must show Ann as the level's holder.
    const auto run = runSki(folder, kName + "20100 key y\n21000 key Esc\n21100 key y\n21200 snap board.png\n");
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(Screen::fromPng(folder / "board.png").text(18, 1, 4), "Ann ");
}

// Old holds the highest score, which the run loop raises while Ann passes it; the game ends
// below that peak, so the peak stays Old's. The level is a tie, which goes to Ann.
TEST(GameOver, NoHandsOverTheRecordsWritesThemAndShowsTheScoreBoard) {
    // The order is score and holder, time and holder, then the level's holder before the level
    // itself. Old's 99.5 is out of reach in this run, so only the level can change hands.
    const fs::path folder = gameFolder({" -100 ", "Old", " 99.5 ", "Old", "Old", " 1 "});
    // The key at 20100 opens the board; the snapshots at 25000 and 25200 lie 4.9 and 5.1 seconds
    // after it, one on each side of the five-second pause.
    const auto run = runSki(folder, kName +
                                        "20000 snap over.png\n20100 key n\n20200 snap board.png\n"
                                        "25000 snap still.png\n25200 snap gone.png\n");
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const Screen over = Screen::fromPng(folder / "over.png");
    std::string peak = over.text(6, 65, 8);
    // The search starts at 1 to pass over the sign's place: " 12     " is cut after index 3 to "
    // 12 ". An empty field would leave two blanks, and one with no blank after the number would
    // leave nothing, so the size check below catches both.
    peak.erase(peak.find(' ', 1) + 1);  // the number text and its blank
    ASSERT_GT(peak.size(), 2u);
    EXPECT_EQ(readFile(folder / "SKAvrn.002"), peak + "\r\nOld\r\n 99.5 \r\nOld\r\nAnn\r\n 1 \r\n");

    const Screen board = Screen::fromPng(folder / "board.png");
    const std::string rule30(30, '\xC4'), rule44(44, '\xC4'), rule43(43, '\xC4');
    const struct {
        int row, column;
        std::string text;
        int colour;
    } cells[] = {
        {2, 21, "Frostvelline 3.3 - Score Board", 15}, {3, 21, rule30, 6},
        {5, 1, "Highest Score", 15}, {6, 1, "Name", 15}, {6, 38, "Score", 15}, {7, 1, rule44, 6},
        {8, 1, "Old", 14}, {8, 38, peak, 14},
        {10, 1, "Longest Time", 15}, {11, 1, "Name", 15}, {11, 38, "Time", 15}, {12, 1, rule43, 6},
        {13, 1, "Old", 14}, {13, 38, " 99.5 ", 14},
        {15, 1, "Highest Level", 15}, {16, 1, "Name", 15}, {16, 38, "Level", 15}, {17, 1, rule43, 6},
        {18, 1, "Ann", 14}, {18, 38, " 1 ", 14},
    };
    for (const auto& c : cells) {
        // One cell more than the text is compared, so a leftover character right after it fails
        // the test.
        EXPECT_EQ(board.text(c.row, c.column, static_cast<int>(c.text.size()) + 1), c.text + " ") << "row " << c.row;
        // Taken from the second cell, because a number text may start with a blank, which shows no
        // text colour.
        EXPECT_EQ(board.textColour(c.row, c.column + 1), c.colour) << "row " << c.row;
    }
    for (const int row : {1, 4, 9, 14, 19, 20, 21, 22, 23, 24})
        EXPECT_EQ(board.text(row, 1, 80), std::string(80, ' ')) << "row " << row;
    const std::string credit = board.text(25, 1, 80);
    EXPECT_NE(credit.find_first_not_of(' '), std::string::npos) << "the credit line on row 25";
    EXPECT_EQ(credit.find('~'), std::string::npos);
    EXPECT_EQ(board.textColour(25, 1), 15);

    // A snapshot is a probe here: due after the program's end, it is never written.
    EXPECT_TRUE(fs::exists(folder / "still.png")) << "the board stands for five seconds";
    EXPECT_FALSE(fs::exists(folder / "gone.png")) << "and then the program ends";
}

// Tick 12 begins at 650 ms and reads a key typed at 625; an answer at 660 closes the dialog
// before tick 13 begins at 700, so a snapshot at 680 shows what the dialog left.
const std::string kEscInTick12 = kName + "625 key Esc\n655 snap during.png\n";

TEST(QuitDialog, NoGoesBackToTheSameTickWithNothingMoved) {
    const fs::path folder = gameFolder(kNoRecords);
    const auto run = runSki(folder, kEscInTick12 + "660 key n\n680 snap after.png\n680 quit\n");
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const Screen during = Screen::fromPng(folder / "during.png");
    const Screen after = Screen::fromPng(folder / "after.png");
    const Picture quit = loadPicture(folder / "Skavrn.040");
    EXPECT_EQ(during.differencesFromReplace(quit, kQuitX, kQuitY), 0);

    // The xor leaves the block's rectangle black, but for the cell where the blank was printed.
    Screen expected = during;
    expected.fill(kQuitX, kQuitY, kQuitX + quit.width - 1, kQuitY + quit.height - 1, 0);
    // A pixel xored with itself turns 0, but this cell was blacked out by the printed blank first,
    // and 0 xor a colour gives that colour. So the cell shows the picture's own pixels, read from
    // offset 36, 37 inside the block; each fill sets a single pixel.
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 8; ++x)
            expected.fill(kBlankCellX + x, kBlankCellY + y, kBlankCellX + x, kBlankCellY + y,
                          quit.at(kBlankCellX - kQuitX + x, kBlankCellY - kQuitY + y));
    EXPECT_EQ(after.differencesIn(expected, 0, 0, 639, 349), 0);
    EXPECT_EQ(readFile(folder / "SKAvrn.002"), recordsFileText(kNoRecords));
}

class QuitAnswer : public testing::TestWithParam<const char*> {};

TEST_P(QuitAnswer, EndsTheGameWithTheScoreBoard) {
    const fs::path folder = gameFolder(kNoRecords);
    const auto run = runSki(folder, kEscInTick12 + "660 key " + GetParam() + "\n700 snap board.png\n");
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(Screen::fromPng(folder / "board.png").text(2, 21, 30), "Frostvelline 3.3 - Score Board");
    // The starting records are so low that even this short run changes the file, which shows that
    // it was written.
    EXPECT_NE(readFile(folder / "SKAvrn.002"), recordsFileText(kNoRecords));
}

INSTANTIATE_TEST_SUITE_P(Yes, QuitAnswer, testing::Values("y", "Y", "Enter"));

TEST(ScoreBoard, AKeyEndsItsPauseEarly) {
    const fs::path folder = gameFolder(kNoRecords);
    // Space comes 840 ms after the board opens, so a program gone by 1600 cannot have ended by
    // waiting out the five seconds.
    const auto run = runSki(folder, kEscInTick12 + "660 key y\n1500 key Space\n1600 snap gone.png\n");
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_FALSE(fs::exists(folder / "gone.png"));
}

TEST(QuitDialog, OtherKeysAreReadAndIgnored) {
    const fs::path folder = gameFolder(kNoRecords);
    std::string script = kEscInTick12;
    int atMs = 660;
    for (const char* key : {"x", "1", "Esc", "Space", "Up", "Down", "Left", "Right", "F1", "Home"})
        script += std::to_string(atMs++) + " key " + key + "\n";
    const auto run = runSki(folder, script + "690 snap waiting.png\n695 key N\n750 snap after.png\n750 quit\n");
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_TRUE(Screen::fromPng(folder / "waiting.png") == Screen::fromPng(folder / "during.png"));
    EXPECT_NE(Screen::fromPng(folder / "after.png").differencesFromReplace(loadPicture(folder / "Skavrn.040"), kQuitX,
                                                                          kQuitY),
              0)
        << "the capital N answers";
}

TEST(PauseDialog, OnlyEnterEndsThePause) {
    const fs::path folder = gameFolder(kNoRecords);
    // Enter at 680 and the snapshot at 690 both come before the next tick at 700, so the clock has
    // not moved on yet; by 800 it has.
    const auto run = runSki(folder, kName +
                                        "625 key p\n655 snap paused.png\n660 key p\n662 key x\n664 key Esc\n"
                                        "666 key Left\n668 key P\n675 snap still.png\n680 key Enter\n"
                                        "690 snap resumed.png\n800 snap later.png\n800 quit\n");
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const Screen paused = Screen::fromPng(folder / "paused.png");
    const Picture banner = loadPicture(folder / "Skavrn.023");
    EXPECT_EQ(paused.differencesFromReplace(banner, 280, 140), 0);
    EXPECT_TRUE(Screen::fromPng(folder / "still.png") == paused) << "nothing moves, and p does not end it";

    Screen expected = paused;
    expected.fill(280, 140, 280 + banner.width - 1, 140 + banner.height - 1, 0);
    const Screen resumed = Screen::fromPng(folder / "resumed.png");
    EXPECT_EQ(resumed.differencesIn(expected, 0, 0, 639, 349), 0) << "the xor leaves the banner's place black";
    EXPECT_NE(Screen::fromPng(folder / "later.png").text(2, 65, 5), resumed.text(2, 65, 5)) << "the clock runs again";
}

struct ExtendedKeysCase {
    const char* dialog;
    std::optional<machine::Key> opener;  // typed after tick 5; none: the game over of no keys
    machine::Key answer;
};

class ExtendedKeys : public testing::TestWithParam<ExtendedKeysCase> {};

// Keys without a character come as code 0 and the scan code, and some scan codes are the codes
// of Y, y, N, n or Enter: Shift+F6, Alt+2, Alt+keypad plus, Alt+F7. None of them answers.
TEST_P(ExtendedKeys, NeverAnswerADialog) {
    const ExtendedKeysCase& c = GetParam();
    // Each pair is character code, then scan code. {0, 'Y'} has scan code 89, which is the letter
    // Y only if the first half is overlooked.
    const std::vector<machine::Key> extended{{0, 'Y'}, {0, 'y'}, {0, 'N'}, {0, 'n'}, {0, 13},
                                             kUpKey, kDownKey, kLeftKey, kRightKey};
    const fs::path folder = gameFolder(kNoRecords);
    std::size_t typed = 0;
    bool answered = false;
    std::optional<game::GameState> afterwards;
    const Driver ticks = everyTick("Ann", [&](Moment& m) {
        // Ticks stand still while a dialog is open, so a tick after the first typed key means that
        // the dialog has closed. If an extended key closed it, answered is still false and the
        // check below fails.
        if (typed > 0) {
            afterwards = m.state;
            m.stop();
        } else if (c.opener && m.state.tickCount == 5) {
            m.press(*c.opener);
        }
    });
    const RunResult run = runGameInProcess(
        folder,
        [&](Moment& m) {
            ticks(m);
            // The opener goes in when the tick count is 5 and its dialog is open at 6; without an
            // opener, tries at -1 mark the game over.
            const bool open = c.opener ? m.state.tickCount == 6 : m.state.tries == -1;
            // Typing only at an empty poll with no key waiting hands over one key at a time, so
            // the dialog has taken each before the next comes.
            if (m.wake != machine::WakeOn::emptyPoll || !open || m.keyWaiting() || answered) return;
            if (typed < extended.size()) {
                m.press(extended[typed++]);
            } else {
                m.press(c.answer);
                answered = true;
            }
        },
        interpreterEnvironment(folder, Viewers::notRun));
    ASSERT_TRUE(afterwards) << run.standardError;
    EXPECT_TRUE(answered) << "the dialog ended before its answer was typed";
    EXPECT_EQ(typed, extended.size());
    if (!c.opener) {
        EXPECT_EQ(afterwards->tries, 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ExtendedKeys,
                         testing::Values(ExtendedKeysCase{"GameOver", std::nullopt, characterKey('y')},
                                         ExtendedKeysCase{"Quit", kEscKey, characterKey('n')},
                                         ExtendedKeysCase{"Pause", characterKey('p'), kEnterKey}),
                         [](const testing::TestParamInfo<ExtendedKeysCase>& info) {
                             return std::string(info.param.dialog);
                         });

TEST(Records, HolderNamesComeBackExactlyAsWritten) {
    // The third runs past column 37, where the value printed after it covers the rest.
    const Records odd{" 999 ", "  \"Smith, J\"  ", " 999 ", "a,b", "Zoe \"Z\" of the long name that runs on and on", " 9 "};
    const fs::path folder = gameFolder(odd);
    const auto run = runSki(folder, kEscInTick12 + "660 key y\n700 snap board.png\n");
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    // 999 and 9 are out of reach for a game quit at tick 12, so the holders and values must be
    // written back unchanged.
    EXPECT_EQ(readFile(folder / "SKAvrn.002"), recordsFileText(odd));
    const Screen board = Screen::fromPng(folder / "board.png");
    EXPECT_EQ(board.text(8, 1, 14), "  \"Smith, J\"  ");
    EXPECT_EQ(board.text(13, 1, 3), "a,b");
    // The value " 9 " lands on columns 38 to 40 and replaces the blank and the "an" of "and",
    // leaving the d.
    EXPECT_EQ(board.text(18, 1, 45), "Zoe \"Z\" of the long name that runs on 9 d on ");
}

}  // namespace
}  // namespace gametest
