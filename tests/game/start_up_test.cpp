// The real game program from its start: the introduction pictures, the title and the name
// prompt, the data files it cannot do without, and the same game from the same script.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/game/game_folder.h"
#include "tests/game/in_process_game.h"
#include "tests/game/screen.h"

namespace gametest {
namespace {

// The fields follow the lines of the records file: names at indexes 1, 3 and 4, numbers with their
// blanks at 0, 2 and 5.
const Records kRecords{" 42 ", "Bob", " 7.5 ", "Bob", "Bob", " 3 "};
const Records kNoRecords{" 0 ", "", " 0 ", "", "", " 0 "};
// Compared as a whole list, so the order and the number of the commands count as well as their
// text.
const std::vector<std::string> kIntroductionPictures{"TLVKopb skavrn.021", "TLVKOPa skavrn.001"};

TEST(FirstStart, ShowsBothIntroductionPicturesThenTheTitleAndThePrompt) {
    const fs::path folder = gameFolder(kRecords);
    // The title is snapped before the name is typed at the same time, so title.png must show no
    // echo. The first picture is looked at much earlier, at 1000 ms.
    const auto run = runSki(folder,
                            "1000 text picture.txt\n"
                            "30000 snap title.png\n"
                            "30000 type Ann\n"
                            "30100 snap typed.png\n"
                            "30100 quit\n",
                            Viewers::run);
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(childCommands(folder), kIntroductionPictures);
    EXPECT_EQ(readFile(folder / "picture.txt"), "graphics 13\n") << "the first picture is on the screen";

    Screen title;
    // The whole screen is colour 7 first, because the blocks are xor-ed onto it: a block pixel of
    // 0 leaves the grey and one of 7 turns it black.
    title.fill(0, 0, 639, 349, 7);
    title.draw(loadPicture(folder / "Skavrn.017"), 31, 142, Draw::xorOnto);
    // The four copies stand 90 pixels apart, and the last block follows at the same distance: 392
    // + 90 = 482.
    for (const int x : {122, 212, 302, 392}) title.draw(loadPicture(folder / "Skavrn.018"), x, 149, Draw::xorOnto);
    title.draw(loadPicture(folder / "Skavrn.012"), 482, 151, Draw::xorOnto);
    EXPECT_TRUE(Screen::fromPng(folder / "title.png") == title);

    const Screen typed = Screen::fromPng(folder / "typed.png");
    EXPECT_EQ(typed.text(12, 11, 3), "Ann") << "the name is echoed from row 12, column 11";
    EXPECT_EQ(typed.textColour(12, 11), 15);
}

class QuitAtThePrompt : public testing::TestWithParam<std::string> {};

TEST_P(QuitAtThePrompt, EndsAtOnceAndWritesNothing) {
    const fs::path folder = gameFolder(kRecords);
    // The snapshot at 1000 ms serves as a probe: its file can appear only if the program is still
    // running long after Enter.
    const auto run = runSki(folder, "100 type " + GetParam() + "\n100 key Enter\n1000 snap later.png\n");
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_FALSE(fs::exists(folder / "later.png")) << "the program went on after the name";
    EXPECT_EQ(readFile(folder / "SKAvrn.002"), recordsFileText(kRecords));
    EXPECT_FALSE(fs::exists(folder / "Leveldat.001"));
    EXPECT_EQ(childCommands(folder), kIntroductionPictures);
}

// The words cover small, capital and mixed letters, and blanks on both sides.
INSTANTIATE_TEST_SUITE_P(Words, QuitAtThePrompt, testing::Values("quit", "Quit", "  exit  ", "EXIT"));

struct NameCase {
    // Becomes part of the test's name, so it may hold only letters and digits.
    const char* title;
    std::vector<std::string> lines;  // typed one after another, each ended with Enter
    std::string name;
};

class NameAtThePrompt : public testing::TestWithParam<NameCase> {};

// With records that every player beats, the score board and the file show the name the game kept.
TEST_P(NameAtThePrompt, BecomesTheHolderOfEveryRecord) {
    const NameCase& c = GetParam();
    const fs::path folder = gameFolder(kNoRecords);
    std::string script;
    int atMs = 100;
    // Each line and its Enter share one time, and the next line follows 100 ms later: two lines
    // come at 100 and 200, well before the Esc at 1500.
    for (const std::string& line : c.lines) {
        script += std::to_string(atMs) + " type " + line + "\n" + std::to_string(atMs) + " key Enter\n";
        atMs += 100;
    }
    // Esc asks whether to quit, y confirms it, and the snapshot then finds the score board.
    script += "1500 key Esc\n1600 key y\n1700 snap board.png\n";
    const auto run = runSki(folder, script);
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;

    const std::string records = readFile(folder / "SKAvrn.002");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < records.size();) {
        const std::size_t end = records.find("\r\n", at);
        lines.push_back(records.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 6u) << records;
    EXPECT_EQ(lines[1], c.name);
    EXPECT_EQ(lines[3], c.name);
    EXPECT_EQ(lines[4], c.name);

    const Screen board = Screen::fromPng(folder / "board.png");
    // Reads one cell more than the name, so a longer name on the board fails: for "Ann" the four
    // cells must be "Ann ".
    EXPECT_EQ(board.text(8, 1, static_cast<int>(c.name.size()) + 1), c.name + " ");
    EXPECT_EQ(board.textColour(8, 1), 14);
}

// QUITS shows that a word which merely begins with quit is a name. In the last case the bare line
// is refused at 100 ms, and the quoted one is taken at 200 ms without its quotes.
INSTANTIATE_TEST_SUITE_P(
    Lines, NameAtThePrompt,
    testing::Values(NameCase{"QuitsIsAName", {"QUITS"}, "QUITS"},
                    NameCase{"SmallLettersStayBlanksGo", {"  ann lee  "}, "ann lee"},
                    NameCase{"BlankLineAsksAgain", {"   ", "Ann"}, "Ann"},
                    NameCase{"CommaNeedsQuotes", {"Smith, J", "\"Smith, J\""}, "Smith, J"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.title); });

// The recording's samples from fromMs to toMs: 16-bit mono after the header's "data" chunk.
std::vector<std::int16_t> recordedSamples(const fs::path& wav, int fromMs, int toMs) {
    const std::string bytes = readFile(wav);
    const std::size_t data = bytes.find("data");
    if (data == std::string::npos) return {};
    // Skips the four letters of "data" and the four bytes of the chunk's size.
    const std::size_t first = data + 8;
    std::uint32_t rate = 0;
    // Byte 24 of a plain WAV header holds the sample rate. memcpy reads it without any demand on
    // alignment, and takes the file's little-endian bytes as they are.
    std::memcpy(&rate, bytes.data() + 24, sizeof rate);
    std::vector<std::int16_t> samples;
    // Dividing before the multiplication by 2 gives a whole number of samples, so the offset never
    // falls inside one. At a rate of 22050, for example, 99 ms is sample 2182 and byte 4364. A
    // recording that ends early gives fewer samples.
    for (std::size_t i = first + static_cast<std::size_t>(fromMs) * rate / 1000 * 2;
         i + 1 < bytes.size() && i < first + static_cast<std::size_t>(toMs) * rate / 1000 * 2; i += 2) {
        std::int16_t sample = 0;
        std::memcpy(&sample, bytes.data() + i, sizeof sample);
        samples.push_back(sample);
    }
    return samples;
}

// Silence means a level that does not change, whatever its value. An empty list counts as silent
// as well, and front() is not reached for it.
bool silent(const std::vector<std::int16_t>& samples) {
    for (const std::int16_t s : samples)
        if (s != samples.front()) return false;
    return true;
}

TEST(NamePrompt, BlankLineBeepsAndAsksAgainAtTheSamePlace) {
    const fs::path folder = gameFolder(kRecords);
    const auto run = runSki(folder, "100 type    \n100 key Enter\n300 type Ann\n400 snap again.png\n400 quit\n",
                            Viewers::notRun, {{"SKI_AUDIO", "sound.wav"}});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    // The stretch ends at 99 ms, just before the blank line is entered at 100, so the beep found
    // in the next check belongs to that line.
    EXPECT_TRUE(silent(recordedSamples(folder / "sound.wav", 0, 99)));
    EXPECT_FALSE(silent(recordedSamples(folder / "sound.wav", 100, 200))) << "no beep after the blank line";
    const Screen again = Screen::fromPng(folder / "again.png");
    // The same row and column as for a first answer: the prompt has not moved down. The fourth
    // cell shows that nothing else follows the name.
    EXPECT_EQ(again.text(12, 11, 4), "Ann ");
    EXPECT_NE(again.text(14, 1, 15), "Redo from start");
}

TEST(NamePrompt, CommaIsRefusedWithRedoFromStartAndTheLineIsReadAgainBelow) {
    const fs::path folder = gameFolder(kRecords);
    const auto run = runSki(folder, "100 type Smith, J\n100 key Enter\n200 type \"Smith, J\"\n300 snap redo.png\n300 quit\n");
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const Screen redo = Screen::fromPng(folder / "redo.png");
    // The refused line stays where it was typed, the message stands two rows below it, and the
    // second attempt starts at column 1 of the row after that. Its quotes are visible because no
    // Enter has followed yet.
    EXPECT_EQ(redo.text(12, 11, 8), "Smith, J");
    EXPECT_EQ(redo.text(14, 1, 15), "Redo from start");
    EXPECT_EQ(redo.text(15, 1, 10), "\"Smith, J\"");
}

class MissingDataFile : public testing::TestWithParam<const char*> {};

// Every file named is needed at the first start; all that come before it were read.
TEST_P(MissingDataFile, StopsTheStartAfterThePicturesWithTheTrapsMessage) {
    const fs::path folder = gameFolder(kRecords);
    fs::remove(folder / GetParam());
    const auto run = runSki(folder, "");
    // Both viewer commands ran although the file was missing, so the failure comes after the
    // pictures for each of the files.
    EXPECT_EQ(childCommands(folder), kIntroductionPictures);
    EXPECT_EQ(run.standardError, std::string("ski: ") + GetParam() + ": File not found (53)\n");
    EXPECT_EQ(run.exitStatus, 1) << "the trap's end is a failure";
    // Until the switch to the 640x350 mode the trap writes on the text screen the game found.
    if (std::string(GetParam()) != "Skavrn.017") {
        EXPECT_EQ(run.standardOutput, "A DATA FILE IS MISSING\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Files, MissingDataFile, testing::Values("SKAvrn.002", "SKAVRN.003", "Skavrn.040", "Skavrn.017"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // Test names may not contain a dot. In all four file names it stands
                             // at index 6: "SKAvrn.002" becomes "SKAvrn_002".
                             name[6] = '_';
                             return name;
                         });

TEST(ErrorTrap, WritesOnlyItsOneLineInColour6) {
    const fs::path folder = gameFolder(kRecords);
    fs::remove(folder / "SKAvrn.002");
    // Played in process because the colours of the text cells are needed, which standard output
    // does not carry. The driver does nothing at any moment, so the program ends by itself.
    const RunResult run = runGameInProcess(folder, [](Moment&) {}, interpreterEnvironment(folder, Viewers::notRun));
    const std::string message = "A DATA FILE IS MISSING";
    for (std::size_t column = 0; column < 80; ++column) {
        const machine::TextCell& cell = run.finalBios.text[0][column];
        EXPECT_EQ(cell.character, column < message.size() ? message[column] : ' ') << column;
        if (column < message.size()) {
            // The low four bits of the attribute are the colour of the character; the background
            // bits are left unchecked.
            EXPECT_EQ(cell.attribute & 0x0F, 6) << column;
        }
    }
    for (int row = 1; row < machine::kTextRows; ++row)
        for (const machine::TextCell& cell : run.finalBios.text[row]) EXPECT_EQ(cell.character, ' ') << row;
}

TEST(ErrorTrap, NamesTheViewerCommandThatCouldNotStart) {
    const fs::path folder = gameFolder(kRecords);
    const fs::path broken = folder / "broken-interpreter";
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the game tries to start it.
    std::ofstream(broken) << "not a program";
    // With the execute permission set, the start fails because of what the file contains and not
    // because of its mode.
    fs::permissions(broken, fs::perms::owner_all);
    const auto run = runSki(folder, "", Viewers::notRun, {{"COMSPEC", broken.string()}});
    EXPECT_EQ(run.standardError, "ski: TLVKopb skavrn.021: Illegal function call (5)\n");
    EXPECT_EQ(run.standardOutput, "A DATA FILE IS MISSING\n");
    EXPECT_EQ(run.exitStatus, 1);
}

class TickRate : public testing::TestWithParam<const char*> {};

TEST_P(TickRate, OutsideOneToAThousandIsRefusedBeforeTheGameStarts) {
    const fs::path folder = gameFolder(kRecords);
    const auto run = runSki(folder, "", Viewers::notRun, {{"SKI_TICK_RATE", GetParam()}});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardError, std::string("ski: SKI_TICK_RATE must be a whole number of ticks a second from 1 to "
                                             "1000, not \"") + GetParam() + "\"\n");
    // No viewer command ran, so the value was refused even before the first introduction picture.
    EXPECT_TRUE(childCommands(folder).empty());
}

// 0 and 1001 lie just outside the range. "20x" and "2.5" begin with a valid number, so they are
// refused only if the whole text is checked.
INSTANTIATE_TEST_SUITE_P(BadValues, TickRate, testing::Values("0", "1001", "-5", "twenty", "20x", "2.5"));

TEST(SameScript, GivesTheSameGameTwice) {
    // The script steers, then pauses: c.png is taken between the p at 6000 and the Enter at 6200,
    // and d.png after play has gone on.
    const std::string script =
        "100 type Ann\n100 key Enter\n600 key Left\n1500 key Right\n2000 snap a.png\n3500 key Up\n"
        "4000 snap b.png\n6000 key p\n6100 snap c.png\n6200 key Enter\n9000 snap d.png\n9100 quit\n";
    std::vector<std::string> snaps[2];
    for (std::vector<std::string>& run : snaps) {
        // Each run gets a folder of its own, so nothing that the first run writes can affect the
        // second.
        const fs::path folder = gameFolder(kRecords);
        ASSERT_EQ(runSki(folder, script).exitStatus, 0);
        for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) run.push_back(readFile(folder / name));
    }
    for (std::size_t i = 0; i < snaps[0].size(); ++i) {
        EXPECT_FALSE(snaps[0][i].empty());
        // Compares the bytes of the PNG files, so one differing pixel at any of the four times is
        // enough to fail.
        EXPECT_EQ(snaps[0][i], snaps[1][i]) << "snapshot " << i;
    }
    // Without this, a game that stood still would pass the comparison above.
    EXPECT_NE(snaps[0][0], snaps[0][1]) << "the game must have moved between the snapshots";
}

}  // namespace
}  // namespace gametest
