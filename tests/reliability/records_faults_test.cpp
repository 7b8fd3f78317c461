// The records file and the level state under faults: a records file or folder that cannot be
// written, a full disk, writes refused at the file layer, and kills at random moments of a
// level change. Afterwards the records file is always whole, old or new, no half-written
// save is left behind by a failure the game saw, and the game starts again.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "console/files.h"
#include "tests/support/run_program.h"
#include "tests/support/test_folder.h"
#include "tests/reliability/records_file.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using testsupport::ProgramLaunch;
using testsupport::ProgramRun;
using testsupport::copyGameData;
using testsupport::freshTestFolder;
using testsupport::readFile;

constexpr const char* kRecordsFile = "SKAvrn.002";

std::string levelOneScript() { return readFile(fs::path(FROST_SOURCE_DIR) / "tests/reliability/level_one.script"); }

ProgramRun play(const fs::path& folder, const std::string& script, ProgramLaunch launch = {}) {
    if (launch.program.empty()) launch.program = testsupport::gameFile("ski");
    launch.folder = folder;
    launch.script = script;
    return testsupport::runProgram(launch);
}

void expectNoCrash(const ProgramRun& run) {
    EXPECT_FALSE(run.timedOut) << "a hang";
    EXPECT_FALSE(testsupport::hasSanitizerReport(run.standardError)) << run.standardError;
    EXPECT_FALSE(run.leftProcesses);
    if (!run.killed) {
        // Records that cannot be written end the game through its error trap: a failure.
        EXPECT_EQ(run.exitStatus, run.standardError.empty() ? 0 : 1) << run.standardError;
    }
}

int scratchFilesIn(const fs::path& folder) {
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (console::FileTable::isScratchFileName(entry.path().filename().string())) ++count;
    return count;
}

// A start that reads the records and leaves at the name prompt.
void expectTheGameStartsAgain(const fs::path& folder) {
    ProgramLaunch launch;
    const ProgramRun run = play(folder, "20000 type QUIT\n20100 key Enter\n", launch);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.standardError.empty()) << "the records do not read back: " << run.standardError;
    EXPECT_FALSE(testsupport::hasSanitizerReport(run.standardError));
}

// The records file as a whole game through the script leaves it: after the level change and
// after the score board.
struct ReferenceRecords {
    std::string atStart;
    std::string afterLevelOne;
    std::string afterScoreBoard;
};

const ReferenceRecords& referenceRecords() {
    static const ReferenceRecords reference = [] {
        ReferenceRecords r;
        const fs::path folder = copyGameData(freshTestFolder("-reference"));
        r.atStart = readFile(folder / kRecordsFile);
        // Without the keys that quit, the session ends in level 2 with the level-change records.
        std::string untilLevelTwo = levelOneScript();
        untilLevelTwo.erase(untilLevelTwo.find("86000 key Esc"));
        play(folder, untilLevelTwo);
        r.afterLevelOne = readFile(folder / kRecordsFile);
        fs::copy_file(testsupport::gameFile(kRecordsFile), folder / kRecordsFile,
                      fs::copy_options::overwrite_existing);
        play(folder, levelOneScript());
        r.afterScoreBoard = readFile(folder / kRecordsFile);
        return r;
    }();
    return reference;
}

void expectRecordsOldOrNew(const fs::path& folder) {
    const ReferenceRecords& r = referenceRecords();
    const std::string records = readFile(folder / kRecordsFile);
    EXPECT_TRUE(isWholeRecordsFile(records)) << records;
    EXPECT_TRUE(records == r.atStart || records == r.afterLevelOne || records == r.afterScoreBoard) << records;
}

// A game whose every save failed: it said so, and left the records as they were and no scratch file.
void expectFailedSavesKeptTheOldRecords(const ProgramRun& run, const fs::path& folder) {
    expectNoCrash(run);
    EXPECT_EQ(readFile(folder / kRecordsFile), referenceRecords().atStart);
    EXPECT_EQ(run.standardError.rfind("ski: SKAvrn.002: ", 0), 0u) << run.standardError;
    EXPECT_EQ(scratchFilesIn(folder), 0) << "a failed save left its scratch file";
    expectTheGameStartsAgain(folder);
}

TEST(RecordsReference, TheScriptedGameChangesTheRecordsTwice) {
    const ReferenceRecords& r = referenceRecords();
    EXPECT_NE(r.afterLevelOne, r.atStart);
    EXPECT_NE(r.afterScoreBoard, r.afterLevelOne);
    for (const std::string* records : {&r.atStart, &r.afterLevelOne, &r.afterScoreBoard})
        EXPECT_TRUE(isWholeRecordsFile(*records)) << *records;
}

// A player without rights to the records file, or to the whole folder.
struct RightsCase {
    const char* name;
    fs::perms folderRights;
    fs::perms recordsRights;
};

constexpr RightsCase kRightsCases[] = {
    {"read-only records file", fs::perms::all, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
    {"read-only folder", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
     fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
};

TEST(RecordsUnderFaults, UnwritableRecordsStayWholeAndTheGameStartsAgain) {
    for (const RightsCase& rights : kRightsCases) {
        SCOPED_TRACE(rights.name);
        // Root would write anyway: the game runs as a user without rights, who must reach it.
        const testsupport::GameCopyForEveryone copy(testsupport::currentTestName());
        if (const std::string why = copy.whyNotReachable(); geteuid() == 0 && !why.empty()) GTEST_SKIP() << why;
        const fs::path folder = copy.folder();
        fs::permissions(folder / kRecordsFile, rights.recordsRights);
        fs::permissions(folder, rights.folderRights);
        ProgramLaunch launch;
        launch.program = copy.program("ski");
        launch.asUserWithoutRights = true;
        const ProgramRun run = play(folder, levelOneScript(), launch);
        fs::permissions(folder, fs::perms::all);
        expectNoCrash(run);
        expectRecordsOldOrNew(folder);
        if (readFile(folder / kRecordsFile) == referenceRecords().atStart) {
            EXPECT_NE(run.standardError.find(": "), std::string::npos) << "a save that failed was not reported";
        }
        EXPECT_EQ(scratchFilesIn(folder), 0) << "a failed save left its scratch file";
        expectTheGameStartsAgain(folder);
    }
}

TEST(RecordsUnderFaults, RefusedWritesKeepTheOldRecordsAndTheGameStartsAgain) {
    // Every write into a save in progress fails, as it does on a full disk.
    const fs::path folder = copyGameData(freshTestFolder());
    ProgramLaunch launch;
    launch.environment = {{"LD_PRELOAD", FROST_FAIL_WRITES_LIBRARY}, {"FROST_FAIL_WRITES_TO", ".frost-save-"}};
    expectFailedSavesKeptTheOldRecords(play(folder, levelOneScript(), launch), folder);
}

// Whatever lies in the way of the level state file: the level change either goes through
// (a left-over file is replaced) or ends the game through its trap with the records whole.
struct LevelStateCase {
    const char* name;
    bool folder;
    bool playsOn;
};

constexpr LevelStateCase kLevelStateCases[] = {
    {"a left-over file of rubbish", false, true},
    {"a folder of that name", true, false},
};

TEST(RecordsUnderFaults, TheLevelStateFileInTheWayLeavesWholeRecordsAndTheGameStartsAgain) {
    for (const LevelStateCase& in : kLevelStateCases) {
        SCOPED_TRACE(in.name);
        const fs::path folder = copyGameData(freshTestFolder());
        if (in.folder) {
            fs::create_directory(folder / "LEVELDAT.001");
        } else {
            testsupport::writeText(folder / "leveldat.001", std::string("\x1A\0 9e99\r\n,,\"", 11));
        }
        const ProgramRun run = play(folder, levelOneScript());
        expectNoCrash(run);
        expectRecordsOldOrNew(folder);
        if (in.playsOn) {
            EXPECT_TRUE(run.standardError.empty()) << run.standardError;
            EXPECT_EQ(readFile(folder / kRecordsFile), referenceRecords().afterScoreBoard);
        } else {
            EXPECT_EQ(run.standardError.rfind("ski: ", 0), 0u) << "the trap names the file it met";
        }
        expectTheGameStartsAgain(folder);
    }
}

// A small file system of its own, filled up but for a few bytes.
class FullDisk : public testing::Test {
protected:
    void SetUp() override {
        folder_ = freshTestFolder();
        staged_ = copyGameData(freshTestFolder("-staged"));
        if (mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "no tmpfs can be mounted here (needs root): " << std::strerror(errno);
        mounted_ = true;
        for (const fs::directory_entry& entry : fs::directory_iterator(staged_))
            fs::copy_file(entry.path(), folder_ / entry.path().filename());
        // Whole pages first, then single bytes, until nothing more fits.
        for (const std::size_t chunk : {std::size_t{4096}, std::size_t{1}}) {
            std::FILE* filler = std::fopen((folder_ / ("filler-" + std::to_string(chunk))).c_str(), "wb");
            ASSERT_NE(filler, nullptr);
            const std::string bytes(chunk, 'x');
            while (std::fwrite(bytes.data(), 1, chunk, filler) == chunk && std::fflush(filler) == 0) {
            }
            std::fclose(filler);
        }
    }
    void TearDown() override {
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    }

    fs::path folder_;
    fs::path staged_;
    bool mounted_ = false;
};

TEST_F(FullDisk, KeepsTheOldRecordsAndTheGameStartsAgain) {
    expectFailedSavesKeptTheOldRecords(play(folder_, levelOneScript()), folder_);
}

// Kills the game's process group once the folder has seen a number of file changes and a
// short random time more. The first seven come from the level change: the records saved
// (created, written, renamed), the level state saved the same way, and deleted again.
class KillDuringLevelChange {
public:
    KillDuringLevelChange(const fs::path& folder, int changes, std::chrono::microseconds delay)
        : watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), changesBeforeKill_(changes), delay_(delay) {
        inotify_add_watch(watch_, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE);
    }
    ~KillDuringLevelChange() { close(watch_); }

    bool operator()(pid_t) {
        pollfd polled{watch_, POLLIN, 0};
        if (poll(&polled, 1, 1) > 0) {
            alignas(inotify_event) char events[4096];
            ssize_t got = read(watch_, events, sizeof events);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                ++changesSeen_;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        if (changesSeen_ < changesBeforeKill_) return false;
        std::this_thread::sleep_for(delay_);
        return true;
    }

private:
    int watch_;
    int changesBeforeKill_;
    std::chrono::microseconds delay_;
    int changesSeen_ = 0;
};

TEST(RecordsUnderFaults, AKillDuringALevelChangeLeavesWholeRecordsAndTheGameStartsAgain) {
    std::mt19937 random(20261220);
    int killed = 0;
    for (int round = 0; round < 16; ++round) {
        const int changes = std::uniform_int_distribution<int>(1, 7)(random);
        const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random));
        SCOPED_TRACE("after " + std::to_string(changes) + " file changes and " + std::to_string(delay.count()) + " us");
        const fs::path folder = copyGameData(freshTestFolder());
        KillDuringLevelChange killer(folder, changes, delay);
        ProgramLaunch launch;
        launch.killWhen = std::ref(killer);
        const ProgramRun run = play(folder, levelOneScript(), launch);
        expectNoCrash(run);
        if (run.killed) ++killed;
        expectRecordsOldOrNew(folder);
        expectTheGameStartsAgain(folder);
    }
    EXPECT_GE(killed, 4) << "the rounds should mostly be cut short by the kill";
}

}  // namespace
}  // namespace reliability
