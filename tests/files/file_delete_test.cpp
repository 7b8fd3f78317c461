// Deleting by name and by pattern, and one name in any letter case meaning one file.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "console/files.h"
#include "tests/files/scratch_folder.h"
#include "tests/support/run_time_errors.h"

namespace {

using console::FileMode;
using console::FileTable;

// Deletes files through a FileTable inside a fresh ScratchFolder, then compares the folder's
// listing and the error number raised with what is expected. Names and patterns match in any
// letter case, folders are no match, and a delete that matches nothing raises 53. One open match
// fails the whole delete with 55. The scratch folder is the current folder while it lives, so it
// is constructed before any bare file name is used.
TEST(FileDelete, OneNameInAnyCaseOpensCreatesAndDeletesOneFile) {
    tests::ScratchFolder folder;
    FileTable files;
    files.openFile("Leveldat.001", 1, FileMode::output);
    files.writeNumberLine(1, 3);
    files.closeFile(1);

    files.openFile("LEVELDAT.001", 1, FileMode::input);
    EXPECT_EQ(files.readNumberItem(1), 3);
    files.closeFile(1);

    files.openFile("leveldat.001", 1, FileMode::output);
    files.writeNumberLine(1, 4);
    files.closeFile(1);
    // The file keeps the spelling it was created with; writing it again as leveldat.001 does not
    // rename it.
    EXPECT_EQ(folder.listing(), "Leveldat.001");
    EXPECT_EQ(folder.read("Leveldat.001"), " 4 \r\n");

    // Binary mode creates a missing file, so the unchanged listing shows that it found the
    // existing one.
    files.openFile("LevelDat.001", 1, FileMode::binary);
    files.closeFile(1);
    EXPECT_EQ(folder.listing(), "Leveldat.001");

    files.deleteFile("LEVELDAT.001");
    EXPECT_EQ(folder.listing(), "");
    EXPECT_EQ(testsupport::errorNumberOf([&] { files.deleteFile("leveldat.001"); }), 53);
}

TEST(FileDelete, PatternsDeleteEveryOrdinaryFileTheyMatch) {
    struct Case {
        const char* pattern;
        const char* left;  // the folder's names afterwards, and those in sub/
        const char* leftInSub;
        int error;
    };
    // LEVEL.00? takes LEVEL.001 and level.002. In level.0? the mark stands for exactly one
    // character, so LEVEL.001 is too long and the result is 53; *.dir finds only a folder, which
    // also gives 53.
    const Case cases[] = {
        {"LEVEL.00?", "LEVEL.DIR Level.GIF notes.txt sub", "LEVEL.003", 0},
        {"*.gif", "LEVEL.001 LEVEL.DIR level.002 notes.txt sub", "LEVEL.003", 0},
        {"*", "LEVEL.DIR sub", "LEVEL.003", 0},
        {"?????.txt", "LEVEL.001 LEVEL.DIR Level.GIF level.002 sub", "LEVEL.003", 0},
        {"SUB/level.*", "LEVEL.001 LEVEL.DIR Level.GIF level.002 notes.txt sub", "", 0},
        {"level.0?", "LEVEL.001 LEVEL.DIR Level.GIF level.002 notes.txt sub", "LEVEL.003", 53},
        {"*.dir", "LEVEL.001 LEVEL.DIR Level.GIF level.002 notes.txt sub", "LEVEL.003", 53},
    };
    for (const Case& c : cases) {
        tests::ScratchFolder folder;
        for (const char* name : {"LEVEL.001", "level.002", "Level.GIF", "notes.txt", "sub/LEVEL.003"}) {
            folder.write(name, "x");
        }
        mkdir("LEVEL.DIR", 0755);
        FileTable files;
        EXPECT_EQ(testsupport::errorNumberOf([&] { files.deleteFile(c.pattern); }), c.error) << c.pattern;
        EXPECT_EQ(folder.listing(), c.left) << c.pattern;
        // A pattern works only in the folder it names: * leaves sub/LEVEL.003 alone, and
        // SUB/level.* removes nothing outside sub.
        EXPECT_EQ(tests::ScratchFolder::listingOf(folder.path() + "/sub"), c.leftInSub) << c.pattern;
    }
}

// Linux tells LEVELDAT.001 and Leveldat.001 apart; the game's one name means both.
TEST(FileDelete, ANameWithoutWildcardsDeletesEverySpellingOfIt) {
    tests::ScratchFolder folder;
    for (const char* name : {"LEVELDAT.001", "Leveldat.001", "leveldat.0011", "sub/leveldat.001"}) {
        folder.write(name, "x");
    }
    FileTable files;
    files.deleteFile("leveldat.001");
    // leveldat.0011 has one character more than the name, so it stays.
    EXPECT_EQ(folder.listing(), "leveldat.0011 sub");
    EXPECT_EQ(tests::ScratchFolder::listingOf(folder.path() + "/sub"), "leveldat.001");
}

TEST(FileDelete, NothingIsDeletedWhenAMatchIsOpen) {
    tests::ScratchFolder folder;
    folder.write("a.txt", "a");
    folder.write("b.txt", "b");
    FileTable files;
    // The closed a.txt matches too; it must survive, so open files have to be looked for before
    // the first removal.
    files.openFile("B.TXT", 1, FileMode::input);
    EXPECT_EQ(testsupport::errorNumberOf([&] { files.deleteFile("*.txt"); }), 55);
    EXPECT_EQ(folder.listing(), "a.txt b.txt");
}

// A file being written exists only as its scratch file; a pattern must not touch it.
TEST(FileDelete, AnOutputInProgressIsNoMatch) {
    tests::ScratchFolder folder;
    folder.write("other.txt", "x");
    FileTable files;
    files.openFile("records.txt", 1, FileMode::output);
    files.writeStringLine(1, "kept");
    // other.txt gives the pattern something to match; with no match at all this delete would raise
    // 53.
    files.deleteFile("*");
    files.closeFile(1);
    EXPECT_EQ(folder.listing(), "records.txt");
    EXPECT_EQ(folder.read("records.txt"), "kept\r\n");
}

}  // namespace
