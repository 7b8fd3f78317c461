// Every file error number with its cause, and the failures that are no errors.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/files.h"
#include "console/run_time_error.h"
#include "tests/files/in_child.h"
#include "tests/files/scratch_folder.h"
#include "tests/support/run_time_errors.h"

namespace {

using console::FileMode;
using console::FileTable;

// Runs small actions against a FileTable and compares the number of the RunTimeError they raise, 0
// for none, with the one expected. Each table-driven case gets a new scratch folder and a new
// FileTable, so no case depends on the one before. Actions that need fewer rights, a handle limit
// or an alarm run in a child process, because those settings would otherwise stay with the test
// program. The remaining tests look at the file name an error carries, at the free file numbers
// and at what a failure leaves in the folder.
struct Case {
    const char* cause;
    std::function<void(FileTable&)> action;
    int number;  // 0: no error
};

// A few files and a folder, fresh for every case.
void fillFolder(const tests::ScratchFolder& folder) {
    // A number line followed by a text line: cases that read an item and then whole lines rely on
    // this order and on there being just two lines.
    folder.write("SKAvrn.002", " 12 \r\nAnn\r\n");
    folder.write("Picture.dat", "GI");
    folder.write("Folder/inside.txt", "x");
    folder.write("Empty.txt", "");
    // Each value lies beyond the range of a single, about 3.4E38 either way. Cases reach the
    // second and third by skipping whole lines, so the order matters.
    folder.write("overflow.txt", " 1E39 \r\n-3.5E+38\r\n1D40\r\n");
}

// Throws when file number 1 does not begin with the bytes expected.
void expectBytes(FileTable& f, const std::string& expected) {
    std::string bytes(expected.size(), ' ');
    // The string's size sets how many bytes are asked for, so anything that follows them in the
    // file is not looked at.
    f.readBytes(1, bytes);
    // No case expects error 1, so differing bytes show up as a wrong number in the caller's
    // comparison.
    if (bytes != expected) throw console::RunTimeError{1};
}

void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // Declared before the table and therefore destroyed after it, so the table lets go of its
        // files while the folder is still there.
        tests::ScratchFolder folder;
        fillFolder(folder);
        FileTable files;
        EXPECT_EQ(testsupport::errorNumberOf([&] { c.action(files); }), c.number) << c.cause;
    }
}

TEST(FileErrors, EachNumberHasItsCause) {
    // Linux file systems commonly limit one name component to 255 bytes; 300 is beyond that.
    const std::string longName(300, 'a');
    // The length is given because a string built from the literal alone would end at the NUL. It
    // counts ten characters of the name, the NUL and the x, 12 in all; cut at the NUL, the name
    // would be that of an existing file and open without error.
    const std::string nameWithNul("SKAvrn.002\0x", 12);
    // The two names above are captured by reference, which holds because runCases finishes before
    // they go out of scope. The numbers 0, 256 and -1 lie just outside the range 1 to 255.
    runCases({
        {"number 0", [](FileTable& f) { f.openFile("SKAvrn.002", 0, FileMode::input); }, 52},
        {"number 256", [](FileTable& f) { f.openFile("SKAvrn.002", 256, FileMode::input); }, 52},
        {"number -1", [](FileTable& f) { f.openFile("new.txt", -1, FileMode::output); }, 52},
        {"empty name for input", [](FileTable& f) { f.openFile("", 1, FileMode::input); }, 52},
        {"empty name for output", [](FileTable& f) { f.openFile("", 1, FileMode::output); }, 52},
        {"empty name for binary", [](FileTable& f) { f.openFile("", 1, FileMode::binary); }, 52},
        {"write to a number not open", [](FileTable& f) { f.writeStringLine(3, "x"); }, 52},
        {"item from a number not open", [](FileTable& f) { f.readNumberItem(3); }, 52},
        {"line from a number not open", [](FileTable& f) { f.readWholeLine(255); }, 52},
        {"bytes from a number not open",
         [](FileTable& f) {
             std::uint8_t byte = 0;
             f.readBytes(1, byte);
         },
         52},
        {"close number 0", [](FileTable& f) { f.closeFile(0); }, 52},
        {"delete an empty name", [](FileTable& f) { f.deleteFile(""); }, 52},

        {"input of a missing file", [](FileTable& f) { f.openFile("missing.txt", 1, FileMode::input); }, 53},
        {"delete of a missing file", [](FileTable& f) { f.deleteFile("missing.txt"); }, 53},
        {"delete matching nothing", [](FileTable& f) { f.deleteFile("*.xyz"); }, 53},
        {"delete of a folder", [](FileTable& f) { f.deleteFile("folder"); }, 53},

        {"number line to an input file",
         [](FileTable& f) {
             // The open succeeds, so the 54 comes from the mode kept under number 1 and not from
             // the file itself.
             f.openFile("SKAvrn.002", 1, FileMode::input);
             f.writeNumberLine(1, 5);
         },
         54},
        {"string line to an input file",
         [](FileTable& f) {
             f.openFile("SKAvrn.002", 1, FileMode::input);
             f.writeStringLine(1, "x");
         },
         54},
        {"item from a binary file",
         [](FileTable& f) {
             // Items and lines belong to text files; a binary file refuses them with 54 whatever
             // its bytes are.
             f.openFile("Picture.dat", 1, FileMode::binary);
             f.readNumberItem(1);
         },
         54},
        {"line from a binary file",
         [](FileTable& f) {
             f.openFile("Picture.dat", 1, FileMode::binary);
             f.readWholeLine(1);
         },
         54},
        {"bytes from an input file",
         [](FileTable& f) {
             f.openFile("SKAvrn.002", 1, FileMode::input);
             std::int16_t word = 0;
             f.readBytes(1, word);
         },
         54},

        {"open under a number in use",
         [](FileTable& f) {
             f.openFile("SKAvrn.002", 1, FileMode::input);
             // Picture.dat exists and nobody has it open, so the number already in use is the sole
             // cause of the 55.
             f.openFile("Picture.dat", 1, FileMode::binary);
         },
         55},
        {"output of a file open for input under another number",
         [](FileTable& f) {
             f.openFile("SKAvrn.002", 1, FileMode::input);
             // The other spelling shows that the clash is found by the file meant, not by
             // comparing the names as given.
             f.openFile("skavrn.002", 2, FileMode::output);
         },
         55},
        {"output of a file open in binary mode",
         [](FileTable& f) {
             f.openFile("Picture.dat", 1, FileMode::binary);
             f.openFile("PICTURE.DAT", 2, FileMode::output);
         },
         55},
        {"output twice of an existing file",
         [](FileTable& f) {
             f.openFile("SKAvrn.002", 1, FileMode::output);
             f.openFile("SKAVRN.002", 2, FileMode::output);
         },
         55},
        {"output twice of a new file",
         [](FileTable& f) {
             // Until its close a new output exists only as a scratch file, so the second open
             // cannot find New.txt in the folder. The clash has to be found among the table's own
             // outputs, again in any letter case.
             f.openFile("New.txt", 1, FileMode::output);
             f.openFile("NEW.TXT", 2, FileMode::output);
         },
         55},
        {"delete of a file open for input",
         [](FileTable& f) {
             f.openFile("SKAvrn.002", 1, FileMode::input);
             f.deleteFile("SKAVRN.002");
         },
         55},
        {"delete of a file open for output",
         [](FileTable& f) {
             // The old SKAvrn.002 is still in the folder while its replacement is being written,
             // so the delete finds a match and must refuse it with 55.
             f.openFile("SKAvrn.002", 7, FileMode::output);
             f.deleteFile("skavrn.002");
         },
         55},
        {"wildcard delete that matches an open file",
         [](FileTable& f) {
             f.openFile("Picture.dat", 1, FileMode::binary);
             // The pattern also matches the closed files SKAvrn.002, Empty.txt and overflow.txt;
             // one open match is enough for 55.
             f.deleteFile("*");
         },
         55},

        {"line at the end of the file",
         [](FileTable& f) {
             f.openFile("Empty.txt", 1, FileMode::input);
             f.readWholeLine(1);
         },
         62},
        {"item at the end of the file",
         [](FileTable& f) {
             f.openFile("Empty.txt", 1, FileMode::input);
             f.readNumberItem(1);
         },
         62},
        {"line past the last line",
         [](FileTable& f) {
             f.openFile("SKAvrn.002", 1, FileMode::input);
             // The item must take the rest of its line with it. Then the next read gives Ann and
             // the last one finds the end. Were the line end left behind, the two whole lines
             // would be an empty one and Ann, and no 62 would come.
             f.readNumberItem(1);
             f.readWholeLine(1);
             f.readWholeLine(1);
         },
         62},
        {"line from an output file",
         [](FileTable& f) {
             // An output file answers reads as if it were at its end, 62, whereas a binary file
             // answers the same call with 54. The old content is not offered, although it is still
             // on disk.
             f.openFile("SKAvrn.002", 1, FileMode::output);
             f.readWholeLine(1);
         },
         62},
        {"item from an output file",
         [](FileTable& f) {
             f.openFile("new.txt", 1, FileMode::output);
             f.readNumberItem(1);
         },
         62},

        {"input of a name with a NUL", [&](FileTable& f) { f.openFile(nameWithNul, 1, FileMode::input); }, 64},
        {"output of a name with a NUL", [&](FileTable& f) { f.openFile(nameWithNul, 1, FileMode::output); }, 64},
        {"delete of a name with a NUL", [&](FileTable& f) { f.deleteFile(nameWithNul); }, 64},
        {"input of a name too long", [&](FileTable& f) { f.openFile(longName, 1, FileMode::input); }, 64},
        {"output of a name too long", [&](FileTable& f) { f.openFile(longName, 1, FileMode::output); }, 64},
        {"binary of a name too long", [&](FileTable& f) { f.openFile(longName, 1, FileMode::binary); }, 64},

        {"input of a folder", [](FileTable& f) { f.openFile("FOLDER", 1, FileMode::input); }, 75},
        {"output onto a folder", [](FileTable& f) { f.openFile("folder", 1, FileMode::output); }, 75},
        {"binary of a folder", [](FileTable& f) { f.openFile("Folder", 1, FileMode::binary); }, 75},

        {"input in a missing folder", [](FileTable& f) { f.openFile("nodir/x.txt", 1, FileMode::input); }, 76},
        {"output in a missing folder", [](FileTable& f) { f.openFile("nodir/x.txt", 1, FileMode::output); }, 76},
        {"binary in a missing folder", [](FileTable& f) { f.openFile("nodir/x.txt", 1, FileMode::binary); }, 76},
        {"existing binary of a missing file", [](FileTable& f) { f.openExistingBinary("missing.gif", 1); }, 53},
        {"existing binary in a missing folder", [](FileTable& f) { f.openExistingBinary("nodir/x.gif", 1); }, 76},
        {"existing binary of a folder", [](FileTable& f) { f.openExistingBinary("FOLDER", 1); }, 75},
        {"existing binary under a number in use",
         [](FileTable& f) {
             f.openFile("SKAvrn.002", 1, FileMode::input);
             // Opening only what exists obeys the same rule for numbers in use as the other opens:
             // the file is there, the number is not free.
             f.openExistingBinary("Picture.dat", 1);
         },
         55},
        {"existing binary in any letter case",
         [](FileTable& f) {
             f.openExistingBinary("PICTURE.DAT", 1);
             expectBytes(f, "GI");
         },
         0},
        {"delete in a missing folder", [](FileTable& f) { f.deleteFile("nodir/*"); }, 76},
        {"input below a file", [](FileTable& f) { f.openFile("SKAvrn.002/x", 1, FileMode::input); }, 76},
        {"output below a file", [](FileTable& f) { f.openFile("skavrn.002/x", 1, FileMode::output); }, 76},

        {"item beyond the largest single",
         [](FileTable& f) {
             f.openFile("overflow.txt", 1, FileMode::input);
             f.readNumberItem(1);
         },
         6},
        {"item beyond the most negative single",
         [](FileTable& f) {
             f.openFile("overflow.txt", 1, FileMode::input);
             // Reading a whole line does not convert it to a number, so the too large 1E39 is
             // passed without raising 6.
             f.readWholeLine(1);
             f.readNumberItem(1);
         },
         6},
        {"item with a D exponent beyond a single",
         [](FileTable& f) {
             f.openFile("overflow.txt", 1, FileMode::input);
             f.readWholeLine(1);
             f.readWholeLine(1);
             // Only the third line, 1D40, is left. Its D exponent is read like an E, and the value
             // is still held to the range of a single.
             f.readNumberItem(1);
         },
         6},

        {"closing a number that is not open", [](FileTable& f) { f.closeFile(9); }, 0},
        {"closing several, some not open",
         [](FileTable& f) {
             f.openFile("SKAvrn.002", 2, FileMode::input);
             // Numbers 1 and 3 are not open and are passed over without ending the call. Number 2
             // must really be closed, or the open that follows would raise 55.
             f.closeFile({1, 2, 3});
             f.openFile("SKAvrn.002", 2, FileMode::input);
         },
         0},
        {"bytes past the end of the file",
         [](FileTable& f) {
             f.openFile("Picture.dat", 1, FileMode::binary);
             // The file holds 2 bytes and 100 are asked for. Neither this short read nor the next,
             // which starts at the end, is an error; in input mode the end of the file raises 62.
             std::string text(100, 'x');
             f.readBytes(1, text);
             f.readBytes(1, text);
         },
         0},
        {"the next number after a failed open",
         [](FileTable& f) {
             // The first error is caught here because errorNumberOf would otherwise report its 53.
             // What counts is the second open: a failed open must leave number 1 free, or this one
             // raises 55.
             try {
                 f.openFile("missing.txt", 1, FileMode::input);
             } catch (const console::RunTimeError&) {
             }
             f.openFile("SKAvrn.002", 1, FileMode::input);
         },
         0},
    });
}

// An error names the file as the program gave it: the name of the open, or the one the file
// number was opened under.
TEST(FileErrors, NameTheFileAsTheProgramGaveIt) {
    const struct {
        const char* cause;
        std::function<void(FileTable&)> action;
        // An empty string means that an error is raised but carries no file name, as for a number
        // under which nothing was opened.
        const char* named;
    } cases[] = {
        {"open of a missing file", [](FileTable& f) { f.openFile("nothere.TXT", 1, FileMode::input); }, "nothere.TXT"},
        {"binary open of a missing file", [](FileTable& f) { f.openExistingBinary("nothere.gif", 1); }, "nothere.gif"},
        {"open under a number in use",
         [](FileTable& f) {
             f.openFile("SKAvrn.002", 1, FileMode::input);
             // The error names the file of the open that failed, not SKAvrn.002, which holds the
             // number.
             f.openFile("Empty.txt", 1, FileMode::input);
         },
         "Empty.txt"},
        {"a line past the end, under the second number",
         [](FileTable& f) {
             f.openFile("skavrn.002", 1, FileMode::input);
             // With two files open, the name has to come from the entry of number 2. It is also
             // kept as given, EMPTY.TXT, and not as spelled on disk, Empty.txt.
             f.openFile("EMPTY.TXT", 2, FileMode::input);
             f.readWholeLine(2);
         },
         "EMPTY.TXT"},
        {"an item beyond a single",
         [](FileTable& f) {
             f.openFile("overflow.txt", 3, FileMode::input);
             f.readNumberItem(3);
         },
         "overflow.txt"},
        {"a line written to a file open for input",
         [](FileTable& f) {
             f.openFile("SKAvrn.002", 1, FileMode::input);
             f.writeNumberLine(1, 5);
         },
         "SKAvrn.002"},
        {"bytes read from a file open for input",
         [](FileTable& f) {
             // This time Picture.dat is opened as a text file, so reading bytes is the wrong mode
             // and the name comes from the entry of number 1.
             f.openFile("Picture.dat", 1, FileMode::input);
             std::uint8_t byte = 0;
             f.readBytes(1, byte);
         },
         "Picture.dat"},
        {"a number that is not open", [](FileTable& f) { f.readWholeLine(7); }, ""},
        {"a delete that matches nothing", [](FileTable& f) { f.deleteFile("*.none"); }, "*.none"},
    };
    for (const auto& c : cases) {
        tests::ScratchFolder folder;
        fillFolder(folder);
        FileTable files;
        // The substitute text equals none of the expected names, so an action that raises nothing
        // fails here, even where the expected name is empty.
        EXPECT_EQ(testsupport::errorFileNameOf([&] { c.action(files); }).value_or("(no error)"), c.named) << c.cause;
    }
}

TEST(FileErrors, AFailedOpenCreatesNothing) {
    tests::ScratchFolder folder;
    FileTable files;
    EXPECT_THROW(files.openFile("missing.txt", 1, FileMode::input), console::RunTimeError);
    EXPECT_THROW(files.openFile("nodir/x.txt", 1, FileMode::output), console::RunTimeError);
    EXPECT_THROW(files.openExistingBinary("missing.gif", 1), console::RunTimeError);
    // The output open must fail without making nodir, and openExistingBinary must not create its
    // file as a plain binary open would.
    EXPECT_EQ(folder.listing(), "");
    // None of the three failed opens may keep number 1.
    EXPECT_EQ(files.freeFileNumber(), 1);
}

TEST(FileErrors, FreeFileNumberIsTheSmallestNotInUse) {
    tests::ScratchFolder folder;
    fillFolder(folder);
    FileTable files;
    EXPECT_EQ(files.freeFileNumber(), 1);
    files.openFile("SKAvrn.002", 1, FileMode::input);
    // One file may be open for input under two numbers at once; the clash raising 55 comes with an
    // output or a delete.
    files.openFile("SKAvrn.002", 2, FileMode::input);
    // Leaves a gap at 3, so the answer below is 3 and not 5, the number after the highest in use.
    files.openFile("Picture.dat", 4, FileMode::binary);
    EXPECT_EQ(files.freeFileNumber(), 3);
    files.closeFile(1);
    EXPECT_EQ(files.freeFileNumber(), 1);
}

// Rights that even root must respect hold only for another user; those cases run as one.
TEST(FileErrors, TheSystemRefusingAccessIs75) {
    // These cases run as a user without rights to the files, so the 75 stands for the system's
    // refusal. The last two show that a binary open settles for reading when writing is refused.
    const Case cases[] = {
        {"input of an unreadable file", [](FileTable& f) { f.openFile("secret.txt", 1, FileMode::input); }, 75},
        {"output over a file in a locked folder",
         [](FileTable& f) { f.openFile("locked/old.txt", 1, FileMode::output); }, 75},
        {"output of a new file in a locked folder",
         [](FileTable& f) { f.openFile("locked/new.txt", 1, FileMode::output); }, 75},
        {"binary creation in a locked folder",
         [](FileTable& f) { f.openFile("locked/new.dat", 1, FileMode::binary); }, 75},
        {"delete in a locked folder", [](FileTable& f) { f.deleteFile("LOCKED/OLD.TXT"); }, 75},
        {"existing binary of an unreadable file", [](FileTable& f) { f.openExistingBinary("secret.txt", 1); }, 75},
        {"existing binary of a read-only file opens for reading",
         [](FileTable& f) {
             f.openExistingBinary("LOCKED/OLD.TXT", 1);
             expectBytes(f, "old");
         },
         0},
        {"binary of a read-only file opens with less access",
         [](FileTable& f) {
             f.openFile("locked/old.txt", 1, FileMode::binary);
             expectBytes(f, "old");
         },
         0},
    };
    for (const Case& c : cases) {
        tests::ScratchFolder folder;
        folder.write("secret.txt", "x");
        folder.write("locked/old.txt", "old");
        // Opens the scratch folder itself to the child's other user, so that a refusal can only
        // come from secret.txt or locked.
        chmod(folder.path().c_str(), 0777);
        chmod("secret.txt", 0);
        // Without write permission on the folder its entries can be read but not added, replaced
        // or removed. That is what stops a new output, a replacement and a delete alike.
        chmod("locked", 0555);
        // The modes are set before the child starts, since its user could not change files that
        // belong to another.
        const int number = tests::errorNumberInChild(
            [&] {
                FileTable files;
                c.action(files);
            },
            tests::Privilege::unprivileged);
        EXPECT_EQ(number, c.number) << c.cause;
        // Holds for every case, including the output and the delete aimed at this very file.
        EXPECT_EQ(folder.read("locked/old.txt"), "old") << c.cause;
    }
}

// Each open would wait forever on the FIFO or read /dev/zero without end; a child dies of the
// alarm instead of hanging the test.
TEST(FileErrors, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    // If the alarm strikes, the child dies of a signal and the helper returns -1, which equals no
    // expected number.
    constexpr unsigned kGenerousSeconds = 60;
    const Case cases[] = {
        {"input of a FIFO", [](FileTable& f) { f.openFile("pipe", 1, FileMode::input); }, 75},
        {"binary of a FIFO", [](FileTable& f) { f.openFile("PIPE", 1, FileMode::binary); }, 75},
        {"output over a FIFO", [](FileTable& f) { f.openFile("pipe", 1, FileMode::output); }, 75},
        {"input of /dev/zero", [](FileTable& f) { f.openFile("zero", 1, FileMode::input); }, 75},
        {"binary of /dev/zero", [](FileTable& f) { f.openFile("zero", 1, FileMode::binary); }, 75},
        {"output over /dev/zero", [](FileTable& f) { f.openFile("zero", 1, FileMode::output); }, 75},
        {"output over a read-only file", [](FileTable& f) { f.openFile("SKAvrn.002", 1, FileMode::output); }, 75},
        {"the longest line a string holds",
         [](FileTable& f) {
             f.openFile("longest.txt", 1, FileMode::input);
             // 32767 characters is the longest string; longer.txt has one more and is refused with
             // 75. A wrong length raises 1, which no case expects.
             if (f.readWholeLine(1).size() != 32767) throw console::RunTimeError{1};
         },
         0},
        {"a line longer than any string",
         [](FileTable& f) {
             f.openFile("longer.txt", 1, FileMode::input);
             f.readWholeLine(1);
         },
         75},
        {"an item longer than any string",
         [](FileTable& f) {
             f.openFile("longer.txt", 1, FileMode::input);
             // The item is 32768 sevens, far beyond a single as well. The expected 75, not 6,
             // shows that the length is judged before the value.
             f.readNumberItem(1);
         },
         75},
    };
    for (const Case& c : cases) {
        tests::ScratchFolder folder;
        folder.write("SKAvrn.002", "old\r\n");
        // Here the child keeps its user, so even root, whom the permission bits would not stop,
        // must get 75 for an output over this file.
        chmod("SKAvrn.002", 0444);
        folder.write("longest.txt", std::string(32767, '7') + "\r\n");
        folder.write("longer.txt", std::string(32768, '7') + "\r\n");
        ASSERT_EQ(mkfifo("pipe", 0666), 0);
        // The link gives the device a name inside the scratch folder; the device supplies zero
        // bytes without end, so a search for a line end would never finish.
        ASSERT_EQ(symlink("/dev/zero", "zero"), 0);
        const int number = tests::errorNumberInChild([&] {
            // Set inside the child, so that the signal ends the child and not the test program.
            alarm(kGenerousSeconds);
            FileTable files;
            c.action(files);
        });
        EXPECT_EQ(number, c.number) << c.cause;
        EXPECT_EQ(folder.read("SKAvrn.002"), "old\r\n") << c.cause;
        // No case may replace the FIFO or the link, or leave a scratch file behind. The names come
        // in byte order, capitals first.
        EXPECT_EQ(folder.listing(), "SKAvrn.002 longer.txt longest.txt pipe zero") << c.cause;
    }
}

// The folder may be one that others write into: a link they planted under an output file's name
// must not lead the game's writing into another file of the player's.
TEST(FileErrors, AnOutputNeverFollowsALinkOfAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
    constexpr uid_t kNobody = 65534;
    tests::ScratchFolder folder;
    folder.write("players-own.txt", "precious");
    ASSERT_EQ(symlink("players-own.txt", "Leveldat.001"), 0);
    // Changes the owner of the link itself. A plain chown would follow it and give away
    // players-own.txt, while the link would still belong to the user running the test.
    ASSERT_EQ(lchown("Leveldat.001", kNobody, kNobody), 0);
    FileTable files;
    // The owner makes the difference: a link of the user's own is written through, as the safe
    // replace tests show.
    EXPECT_EQ(testsupport::errorNumberOf([&] { files.openFile("LEVELDAT.001", 1, FileMode::output); }), 75);
    EXPECT_EQ(folder.read("players-own.txt"), "precious");
    EXPECT_EQ(folder.listing(), "Leveldat.001 players-own.txt");
}

TEST(FileErrors, NoHandleLeftIs67) {
    tests::ScratchFolder folder;
    fillFolder(folder);
    // The three modes share one folder, since no open gets far enough to change it.
    for (const FileMode mode : {FileMode::input, FileMode::output, FileMode::binary}) {
        const int number = tests::errorNumberInChild([mode] {
            FileTable files;
            // No handle above the standard three.
            const rlimit none{3, 3};
            // The limit is one above the highest handle number allowed, so 3 leaves only 0, 1 and
            // 2 and the next open finds none. The hard limit goes down as well, which an ordinary
            // user cannot undo, hence the child.
            setrlimit(RLIMIT_NOFILE, &none);
            files.openFile("Picture.dat", 1, mode);
        });
        EXPECT_EQ(number, 67) << static_cast<int>(mode);
    }
    // The output open was refused too, and the old content must still be there.
    EXPECT_EQ(folder.read("Picture.dat"), "GI");
}

}  // namespace
