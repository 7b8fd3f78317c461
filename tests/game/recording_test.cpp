// A game recorded with SKI_RECORD and replayed from its recording: the same records file and the
// same screen at the end, and only at the pace it was recorded at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/game/game_folder.h"

namespace gametest {
namespace {

// The starting point of both tests; the first one tells from a difference to it that the game has
// written records.
const Records kNoRecords{" 0 ", "", " 0 ", "", "", " 0 "};

// Steering, a pause, standing still into a tree, and the quit dialog's score board.
const std::string kPlay =
    "100 type Ann\n100 key Enter\n700 key Left\n1000 key p\n1500 key Enter\n1700 key Right\n1900 key Up\n"
    "6000 key Esc\n6200 key y\n";

// The game is played once with recording on, then the recording itself serves as the script of a
// second run in the same folder, and the files both runs leave are compared.
TEST(GameRecording, TheReplayLeavesTheRecordsAndTheScreenAsTheGameDid) {
    const fs::path folder = gameFolder(kNoRecords);
    const auto played = runSki(folder, kPlay + "6500 snap played.png\n", Viewers::notRun, {{"SKI_RECORD", "run.txt"}});
    ASSERT_EQ(played.exitStatus, 0) << played.standardError;
    const std::string records = readFile(folder / "SKAvrn.002");
    ASSERT_NE(records, recordsFileText(kNoRecords)) << "the game wrote no records";
    EXPECT_NE(records.find("Ann"), std::string::npos);

    // The first run's records must go first: left in place, they would match even if the replay
    // wrote nothing.
    std::ofstream(folder / "SKAvrn.002", std::ios::binary) << recordsFileText(kNoRecords);
    const std::string recording = readFile(folder / "run.txt");
    const auto replayed = runSki(folder, recording + "6500 snap replayed.png\n");
    ASSERT_EQ(replayed.exitStatus, 0) << replayed.standardError;
    EXPECT_EQ(readFile(folder / "SKAvrn.002"), records);
    EXPECT_EQ(readFile(folder / "replayed.png"), readFile(folder / "played.png"));
}

// The recording's first line names its pace. The same recording is then replayed at that rate, at
// a slower one and at a faster one.
TEST(GameRecording, ReplaysOnlyAtThePaceItWasRecordedAt) {
    const fs::path folder = gameFolder(kNoRecords);
    const auto played = runSki(folder, "100 type QUIT\n100 key Enter\n", Viewers::notRun,
                               {{"SKI_RECORD", "run.txt"}, {"SKI_TICK_RATE", "25"}});
    ASSERT_EQ(played.exitStatus, 0) << played.standardError;
    const std::string recording = readFile(folder / "run.txt");
    EXPECT_EQ(recording.substr(0, recording.find('\n')),
              "# Frostvelline " FROST_VERSION " recording, 25 ticks a second");

    // The complaint is a part of the error output to look for. An empty one is found in any text,
    // so the case with the matching rate rests on its exit status alone.
    const struct {
        const char* rate;
        int exitStatus;
        const char* complaint;
    } cases[] = {
        {"25", 0, ""},
        {"20", 1, "was made at 25 ticks a second and replays only at that pace; set SKI_TICK_RATE=25"},
        {"26", 1, "SKI_TICK_RATE=25 (the game now runs at 26)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        const auto run = runSki(folder, recording, Viewers::notRun, {{"SKI_TICK_RATE", c.rate}});
        EXPECT_EQ(run.exitStatus, c.exitStatus);
        EXPECT_NE(run.standardError.find(c.complaint), std::string::npos) << run.standardError;
    }
}

}  // namespace
}  // namespace gametest
