// The records file the build puts into the game folder: read back by the game's file services
// as the six values, and never put over a records file that is there.
#include <gtest/gtest.h>

#include "assets/tool/install.h"
#include "assets/tool/pixel_grid.h"
#include "console/files.h"
#include "tests/files/scratch_folder.h"

namespace {

// Exercises the install step in scratch folders, leaving the game folder alone. The default
// records are installed and read back through the game's FileTable, while a player's existing
// records must survive untouched. Other data files follow the opposite rule: installing one
// replaces what was there.
const std::string kSource = std::string(FROST_SOURCE_DIR) + "/assets/records.txt";

TEST(RecordsFile, ReadsBackWithTheFileServicesAsTheSixValues) {
    tests::ScratchFolder folder;
    assets::installRecordsIfMissing(kSource, folder.path());
    console::FileTable files;
    files.openFile("SKAvrn.002", 1, console::FileMode::input);
    const float highScore = files.readNumberItem(1);
    const std::string highScoreName = files.readWholeLine(1);
    const float longestTime = files.readNumberItem(1);
    const std::string longestTimeName = files.readWholeLine(1);
    // The last pair is reversed: the level's name comes before its number, so these reads must
    // keep this order.
    const std::string highLevelName = files.readWholeLine(1);
    const float highLevel = files.readNumberItem(1);
    files.closeFile(1);
    EXPECT_EQ(highScore, 60.0f);
    EXPECT_EQ(highScoreName, "Velline");
    EXPECT_EQ(longestTime, 25.5f);
    EXPECT_EQ(longestTimeName, "Velline");
    EXPECT_EQ(highLevelName, "Velline");
    EXPECT_EQ(highLevel, 2.0f);
    // Pins the exact bytes: numbers with a blank on either side, names bare, and CR LF after each
    // item.
    EXPECT_EQ(folder.read("SKAvrn.002"), " 60 \r\nVelline\r\n 25.5 \r\nVelline\r\nVelline\r\n 2 \r\n");
}

TEST(RecordsFile, APlayersRecordsFileIsKeptWhateverItsSpelling) {
    for (const char* spelling : {"SKAvrn.002", "skavrn.002", "SKAVRN.002"}) {
        tests::ScratchFolder folder;
        folder.write(spelling, " 1234 \r\nAnn\r\n 99.9 \r\nAnn\r\nAnn\r\n 5 \r\n");
        assets::installRecordsIfMissing(kSource, folder.path());
        // A single name in the listing shows that no second file was added under another spelling.
        EXPECT_EQ(folder.listing(), spelling);
        EXPECT_EQ(folder.read(spelling), " 1234 \r\nAnn\r\n 99.9 \r\nAnn\r\nAnn\r\n 5 \r\n");
    }
}

TEST(RecordsFile, TheRecordsAreOnesANewPlayerCanBeat) {
    const assets::Records records = assets::parseRecordsSource(assets::readTextFile(kSource));
    // Level 1 alone passes about 150 pines in its 1109 ticks and runs up to 55 seconds.
    EXPECT_LE(records.highScore, 100);
    // Ceilings, not the present values: the installed 60, 25.5 and 2 leave some room for change.
    EXPECT_LE(records.longestTime, 40);
    EXPECT_LE(records.highLevel, 2);
}

TEST(DataFiles, EachHasOneSpellingInTheFolder) {
    tests::ScratchFolder folder;
    folder.write("skavrn.004", "old");
    // On a case-sensitive file system these are two separate files, and both must give way to the
    // new one.
    folder.write("SKAVRN.004", "older");
    assets::installDataFile(folder.path(), "SKAVRN.004", {1, 2, 3});
    EXPECT_EQ(folder.listing(), "SKAVRN.004");
    EXPECT_EQ(folder.read("SKAVRN.004"), std::string("\1\2\3"));
}

}  // namespace
