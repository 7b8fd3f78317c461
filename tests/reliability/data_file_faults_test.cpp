// Every data file of the game folder in turn removed, cut short, flipped or made a folder: the
// game then plays from its first start through level 1 into level 2 and quits, or ends with
// "A DATA FILE IS MISSING" and one line naming the file; never a crash, a hang or a sanitizer
// report, and the records file is never damaged. A damaged picture ends its viewer normally.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/test_folder.h"
#include "tests/reliability/records_file.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using testsupport::ProgramRun;
using testsupport::copyGameData;
using testsupport::freshTestFolder;
using testsupport::gameFile;
using testsupport::readFile;
using testsupport::writeText;

// Damages one file in a fresh copy of the game data, runs the real program on it and judges the
// run from outside, by its exit, its output and the files left behind. applyFault does the damage,
// playLevelOne feeds the game a fixed script, and expectCleanEnd checks what holds for game and
// viewer alike. For the game, standard error then decides which rules apply: text there means the
// error trap ended it, none means it must have played on and left whole records. cleanRecords
// supplies the result of an undamaged run for comparison.
constexpr const char* kRecordsFile = "SKAvrn.002";
constexpr const char* kMissingMessage = "A DATA FILE IS MISSING";

enum class Fault { removed, emptied, cutToSix, cutToHalf, bytesFlipped, madeFolder };

struct FaultCase {
    Fault fault;
    const char* name;
};

constexpr FaultCase kFaults[] = {
    {Fault::removed, "removed"},          {Fault::emptied, "cut to 0 bytes"},
    {Fault::cutToSix, "cut to 6 bytes"},  {Fault::cutToHalf, "cut to half"},
    {Fault::bytesFlipped, "bytes flipped"}, {Fault::madeFolder, "a folder instead"},
};

// The content is read before anything is changed, since the cuts and flips are made from it and
// written over the file. A file shorter than six bytes survives cutToSix whole, because substr
// stops at the end.
void applyFault(const fs::path& file, Fault fault) {
    const std::string bytes = readFile(file);
    switch (fault) {
        case Fault::removed: fs::remove(file); break;
        case Fault::emptied: writeText(file, ""); break;
        case Fault::cutToSix: writeText(file, bytes.substr(0, 6)); break;
        case Fault::cutToHalf: writeText(file, bytes.substr(0, bytes.size() / 2)); break;
        case Fault::bytesFlipped: {
            // Headers, the first data bytes and places further in.
            std::string flipped = bytes;
            // For a file of 1024 bytes the last three places are 341, 512 and 1023. Places past
            // the end are skipped; in an empty file size() - 1 wraps to a huge number and is
            // skipped as well. XOR with a value other than zero changes a byte whatever it held.
            for (const std::size_t at : {std::size_t{1}, std::size_t{5}, std::size_t{6}, std::size_t{7}, std::size_t{10},
                                         std::size_t{12}, bytes.size() / 3, bytes.size() / 2, bytes.size() - 1})
                if (at < flipped.size()) flipped[at] = static_cast<char>(flipped[at] ^ 0xA5);
            writeText(file, flipped);
            break;
        }
        case Fault::madeFolder:
            // A folder cannot be created while a file of that name exists.
            fs::remove(file);
            fs::create_directory(file);
            break;
    }
}

// Reads the original file and not the damaged copy, so the answer stays the same under every
// fault. Both GIF87a and GIF89a begin with these four characters.
bool isPicture(const std::string& name) {
    const std::string bytes = readFile(gameFile(name));
    return bytes.rfind("GIF8", 0) == 0;
}

std::vector<std::string> pictures() {
    std::vector<std::string> names = testsupport::gameDataFiles();
    std::erase_if(names, [](const std::string& name) { return !isPicture(name); });
    return names;
}

// GoogleTest takes only letters, digits and underscores in these names, so SKAvrn.002 becomes
// SKAvrn_002.
std::string parameterName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (c == '.') c = '_';
    return name;
}

// The same script is used for each run, which is what makes the records of two runs comparable.
ProgramRun playLevelOne(const fs::path& folder) {
    testsupport::ProgramLaunch launch;
    launch.program = gameFile("ski");
    launch.folder = folder;
    launch.script = readFile(fs::path(FROST_SOURCE_DIR) / "tests/reliability/level_one.script");
    return testsupport::runProgram(launch);
}

// The exit status and standard error must agree: text with status 0 fails just as silence with
// status 1 does.
void expectCleanEnd(const ProgramRun& run) {
    EXPECT_FALSE(run.timedOut) << "a hang";
    EXPECT_EQ(run.signal, 0) << "ended by a signal";
    EXPECT_FALSE(testsupport::hasSanitizerReport(run.standardError)) << run.standardError;
    // The error trap's end is a failure a caller must see; it names the file on standard error.
    EXPECT_EQ(run.exitStatus, run.standardError.empty() ? 0 : 1) << run.standardError;
    EXPECT_FALSE(run.leftProcesses) << "a viewer left running";
}

// The records a clean game through the script leaves, made once.
const std::string& cleanRecords() {
    // The game runs at the first call only, and later calls return the stored text. A failed run
    // gives an empty string, which the caller must check for before comparing.
    static const std::string records = [] {
        const fs::path folder = copyGameData(freshTestFolder("-whole"));
        const ProgramRun run = playLevelOne(folder);
        return run.exitStatus == 0 ? readFile(folder / kRecordsFile) : std::string();
    }();
    return records;
}

class DataFileFaults : public testing::TestWithParam<std::string> {};

// Guards the comparisons below: if the script did not get through level 1 in an undamaged folder,
// matching records would prove nothing.
TEST(DataFileFaultsBaseline, TheScriptPlaysLevelOneAndQuitsWithTheScoreBoard) {
    const fs::path folder = copyGameData(freshTestFolder());
    const std::string before = readFile(folder / kRecordsFile);
    const ProgramRun run = playLevelOne(folder);
    expectCleanEnd(run);
    EXPECT_EQ(run.standardOutput.find(kMissingMessage), std::string::npos);
    const std::string after = readFile(folder / kRecordsFile);
    EXPECT_TRUE(isWholeRecordsFile(after));
    EXPECT_NE(after, before) << "level 1 was not completed: its records would have changed";
    EXPECT_FALSE(fs::exists(folder / "Leveldat.001")) << "the level change deletes its state file";
}

TEST_P(DataFileFaults, TheGamePlaysOrSaysADataFileIsMissing) {
    const std::string& name = GetParam();
    const bool records = name == kRecordsFile;
    ASSERT_FALSE(cleanRecords().empty()) << "the script no longer plays level 1 in a whole game folder";
    for (const FaultCase& fault : kFaults) {
        SCOPED_TRACE(name + " " + fault.name);
        const fs::path folder = copyGameData(freshTestFolder());
        applyFault(folder / name, fault.fault);
        // Taken before the run, as the game could change the file. It is false for a removed file
        // and for a folder, which have no content to compare.
        const bool faultedIsFile = fs::is_regular_file(folder / name);
        const std::string faulted = faultedIsFile ? readFile(folder / name) : std::string();
        // Read after the fault, so when the records file is the damaged one, its damaged content
        // is what must stay.
        const std::string recordsBefore = readFile(folder / kRecordsFile);
        const ProgramRun run = playLevelOne(folder);
        expectCleanEnd(run);

        // The trap names the file on standard error; its message is on the screen, and in the
        // text rows written at the end when it came while the screen was still in text mode.
        if (!run.standardError.empty()) {
            EXPECT_FALSE(isPicture(name)) << "a picture is the viewer's business, not the game's";
            const std::string& err = run.standardError;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            // Searching from position 0 only means the line must begin with this text, such as
            // "ski: SKAvrn.002: ".
            EXPECT_EQ(err.rfind("ski: " + name + ": ", 0), 0u) << "the line names the file: " << err;
            EXPECT_TRUE(run.standardOutput.empty() || run.standardOutput.find(kMissingMessage) != std::string::npos)
                << run.standardOutput;
            EXPECT_EQ(fs::is_regular_file(folder / name), faultedIsFile);
            if (faultedIsFile) {
                EXPECT_EQ(readFile(folder / name), faulted) << "the failing file is left alone";
            }
            // The records file may itself be the one removed.
            if (fs::exists(folder / kRecordsFile)) {
                EXPECT_EQ(readFile(folder / kRecordsFile), recordsBefore);
            }
        } else {
            EXPECT_EQ(run.standardOutput.find(kMissingMessage), std::string::npos);
            const std::string recordsAfter = readFile(folder / kRecordsFile);
            EXPECT_TRUE(isWholeRecordsFile(recordsAfter)) << recordsAfter;
            // Damaged records give the game a different start, so they only have to end up whole,
            // not equal to the clean ones.
            if (!records) {
                EXPECT_EQ(recordsAfter, cleanRecords()) << "the game did not play as it does whole";
            }
        }
        // Flipped bytes may still read as records, so either ending is accepted for them.
        if (records && fault.fault != Fault::bytesFlipped) {
            EXPECT_FALSE(run.standardError.empty()) << "records that cannot be read end the game";
        }
    }
}

class PictureFaults : public testing::TestWithParam<std::string> {};

// Starts the viewer directly with the picture as its argument, so the game's own handling plays no
// part.
TEST_P(PictureFaults, TheViewerEndsNormallyWithItsErrorNumber) {
    const std::string& name = GetParam();
    for (const FaultCase& fault : kFaults) {
        SCOPED_TRACE(name + " " + fault.name);
        const fs::path folder = copyGameData(freshTestFolder());
        applyFault(folder / name, fault.fault);
        testsupport::ProgramLaunch launch;
        launch.program = gameFile("tlvkopc");
        launch.folder = folder;
        launch.arguments = {name};
        const ProgramRun run = testsupport::runProgram(launch);
        expectCleanEnd(run);
        const std::size_t error = run.standardOutput.find("Error:");
        // These three leave no picture data at all, so an error is required; a cut or flipped
        // picture may still be shown.
        if (fault.fault == Fault::removed || fault.fault == Fault::emptied || fault.fault == Fault::madeFolder) {
            ASSERT_NE(error, std::string::npos) << run.standardOutput;
        }
        if (error != std::string::npos) {
            // "Error:" has six characters, so the number is read from just after the colon. stoi
            // skips leading blanks and throws if no number follows, which fails the test.
            const int number = std::stoi(run.standardOutput.substr(error + 6));
            EXPECT_TRUE(number >= 1 && number <= 5) << run.standardOutput;
        }
    }
}

// The list is made while tests are registered, so the data files must be in place before the test
// program starts. Pictures are in this list too, and so run through both suites.
INSTANTIATE_TEST_SUITE_P(GameFolder, DataFileFaults, testing::ValuesIn(testsupport::gameDataFiles()), parameterName);
INSTANTIATE_TEST_SUITE_P(GameFolder, PictureFaults, testing::ValuesIn(pictures()), parameterName);

}  // namespace
}  // namespace reliability
