// An output file replaces its old file only when it is closed: before that the old file is whole,
// whatever happens to the program or the disk; after it the file holds exactly what was written.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/files.h"
#include "tests/files/in_child.h"
#include "tests/files/scratch_folder.h"
#include "tests/support/run_time_errors.h"

namespace {

using console::FileMode;
using console::FileTable;

std::string linesText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::vector<std::string> numberedLines(int count, const std::string& stem) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back(stem + " " + std::to_string(i));
    return lines;
}

void writeLines(FileTable& files, const std::string& name, const std::vector<std::string>& lines) {
    files.openFile(name, 1, FileMode::output);
    for (const std::string& line : lines) files.writeStringLine(1, line);
    files.closeFile(1);
}

TEST(SafeReplace, AfterTheCloseTheFileHoldsExactlyTheNewLines) {
    struct Case {
        std::string old;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {std::string(1000, 'o'), {"a"}},
        {"old\r\n", {}},
        {"short", numberedLines(300, "line")},
    };
    for (const Case& c : cases) {
        tests::ScratchFolder folder;
        folder.write("SKAvrn.002", c.old);
        FileTable files;
        writeLines(files, "skavrn.002", c.lines);
        EXPECT_EQ(folder.read("SKAvrn.002"), linesText(c.lines)) << c.lines.size();
        EXPECT_EQ(folder.listing(), "SKAvrn.002");
    }
}

TEST(SafeReplace, TheOldFileStaysWholeUntilTheClose) {
    tests::ScratchFolder folder;
    folder.write("SKAvrn.002", "old records\r\n");
    chmod("SKAvrn.002", 0640);
    const std::vector<std::string> lines = numberedLines(2000, "new record");
    FileTable files;
    files.openFile("SKAVRN.002", 1, FileMode::output);
    for (const std::string& line : lines) files.writeStringLine(1, line);
    EXPECT_EQ(folder.read("SKAvrn.002"), "old records\r\n");
    files.closeFile(1);
    EXPECT_EQ(folder.read("SKAvrn.002"), linesText(lines));
    EXPECT_EQ(folder.listing(), "SKAvrn.002");
    struct stat info {};
    ASSERT_EQ(stat("SKAvrn.002", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(SafeReplace, ALinkedFileGetsTheNewContentAndTheLinkStays) {
    tests::ScratchFolder folder;
    folder.write("data/records.txt", "old");
    ASSERT_EQ(symlink("data/records.txt", "SKAvrn.002"), 0);
    FileTable files;
    writeLines(files, "skavrn.002", {"new"});
    struct stat info {};
    ASSERT_EQ(lstat("SKAvrn.002", &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(folder.read("data/records.txt"), "new\r\n");
    EXPECT_EQ(tests::ScratchFolder::listingOf(folder.path() + "/data"), "records.txt");
}

TEST(SafeReplace, CloseAllPutsFilesInPlaceAndAnAbandonedTableLeavesTheOldOnes) {
    tests::ScratchFolder folder;
    folder.write("a.txt", "old a");
    folder.write("b.txt", "old b");
    {
        FileTable files;
        files.openFile("a.txt", 1, FileMode::output);
        files.openFile("b.txt", 2, FileMode::output);
        files.writeStringLine(1, "new a");
        files.writeStringLine(2, "new b");
        files.closeAll();
        EXPECT_EQ(files.freeFileNumber(), 1);
        files.openFile("a.txt", 1, FileMode::output);
        files.writeStringLine(1, "never in place");
    }
    EXPECT_EQ(folder.read("a.txt"), "new a\r\n");
    EXPECT_EQ(folder.read("b.txt"), "new b\r\n");
    EXPECT_EQ(folder.listing(), "a.txt b.txt");
}

TEST(SafeReplace, AbandonedScratchFilesGoButOnesInUseStay) {
    tests::ScratchFolder folder;
    FileTable writing;
    writing.openFile("a.txt", 1, FileMode::output);
    writing.writeStringLine(1, "a");
    folder.write(".frost-save-1-0", "left by a killed program");

    FileTable other;
    writeLines(other, "b.txt", {"b"});
    writing.closeFile(1);
    EXPECT_EQ(folder.listing(), "a.txt b.txt");
    EXPECT_EQ(folder.read("a.txt"), "a\r\n");
}

// A full disk: writes beyond the file size limit fail with EFBIG.
TEST(SafeReplace, AFullDiskIs61AndLeavesTheOldFile) {
    struct Case {
        rlim_t limitBytes;
        int lines;  // of about 50 bytes: within the buffer the failure comes at the close
    };
    const Case cases[] = {{100, 5}, {1000, 100}, {0, 1}};
    const std::string old = " 12 \r\nAnn\r\n 3 \r\n";
    for (const Case& c : cases) {
        tests::ScratchFolder folder;
        folder.write("SKAvrn.002", old);
        const int status = tests::exitStatusInChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{c.limitBytes, c.limitBytes};
            setrlimit(RLIMIT_FSIZE, &limit);
            FileTable files;
            const int number = testsupport::errorNumberOf(
                [&] { writeLines(files, "SKAvrn.002", numberedLines(c.lines, std::string(40, 'n'))); });
            // As the end of the program would.
            files.closeAll();
            return number;
        });
        EXPECT_EQ(status, 61) << c.limitBytes;
        EXPECT_EQ(folder.read("SKAvrn.002"), old) << c.limitBytes;
        EXPECT_EQ(folder.listing(), "SKAvrn.002") << c.limitBytes;
    }
}

// A program killed at any moment while it rewrites its file leaves the old or the new file.
TEST(SafeReplace, AKilledWriterLeavesTheOldOrTheNewFileWhole) {
    tests::ScratchFolder folder;
    const std::string old = linesText(numberedLines(500, "old"));
    const std::vector<std::string> lines = numberedLines(1000, "a new record line");
    const std::string fresh = linesText(lines);

    // The kills are spread over about two rewrites, however long one takes here; a busy machine
    // can make one take far longer than measured, so the spread follows what the kills find.
    const auto started = std::chrono::steady_clock::now();
    {
        FileTable files;
        writeLines(files, "measure.txt", lines);
    }
    const auto rewrite = std::chrono::steady_clock::now() - started;
    long spreadMicroseconds =
        std::max<long>(200, 2 * std::chrono::duration_cast<std::chrono::microseconds>(rewrite).count());
    std::remove("measure.txt");

    std::mt19937 random(2024);
    int sawOld = 0;
    int sawNew = 0;
    // Where the disk is busy every save waits long on its syncs: past two minutes the kills end
    // once both outcomes have come, after 30 rounds at least.
    const auto patience = started + std::chrono::minutes(2);
    for (int round = 0; round < 300; ++round) {
        if (round >= 30 && sawOld > 0 && sawNew > 0 && std::chrono::steady_clock::now() > patience) break;
        folder.write("SKAvrn.002", old);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            FileTable files;
            // The delay counts from here, not from the fork, whose cost a loaded machine inflates.
            if (write(ready[1], "r", 1) != 1) _exit(2);
            try {
                for (;;) writeLines(files, "skavrn.002", lines);
            } catch (...) {
            }
            _exit(1);
        }
        close(ready[1]);
        char mark = 0;
        ASSERT_EQ(read(ready[0], &mark, 1), 1) << "the writer never started in round " << round;
        close(ready[0]);
        std::uniform_int_distribution<long> delay(0, spreadMicroseconds);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed by itself in round " << round;
        const std::string content = folder.read("SKAvrn.002");
        ASSERT_TRUE(content == old || content == fresh) << "round " << round << ": " << content.size() << " bytes";
        (content == old ? sawOld : sawNew) += 1;
        if (round >= 10 && sawNew == 0) spreadMicroseconds *= 2;
        if (round >= 10 && sawOld == 0) spreadMicroseconds = std::max<long>(1, spreadMicroseconds / 2);
    }
    // Both outcomes happened, or the kills did not fall where they matter.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);

    // The next rewrite clears away what the killed writers left.
    FileTable files;
    writeLines(files, "SKAvrn.002", {"last"});
    EXPECT_EQ(folder.listing(), "SKAvrn.002");
}

}  // namespace
