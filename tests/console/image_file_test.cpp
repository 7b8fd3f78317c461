// Loading image files into block storages: what is copied, and when it is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "console/image_file.h"
#include "tests/files/scratch_folder.h"
#include "tests/support/run_time_errors.h"

namespace {

using testsupport::errorNumberOf;

class ImageFileTest : public testing::Test {
protected:
    tests::ScratchFolder folder;

    // marker, segment and offset words, L, then the data bytes and whatever trails them.
    void writeImageFile(const std::string& name, std::uint16_t declared, std::size_t dataBytes,
                        std::uint8_t marker = 0xFD) const {
        std::string bytes = {static_cast<char>(marker), 0x00, static_cast<char>(0xA0), 0x00, 0x00,
                             static_cast<char>(declared & 0xFF), static_cast<char>(declared >> 8)};
        for (std::size_t i = 0; i < dataBytes; ++i) bytes += static_cast<char>(dataByte(i));
        folder.write(name, bytes);
    }
    static std::uint8_t dataByte(std::size_t i) { return static_cast<std::uint8_t>(i * 7 + 1); }

    // How many bytes from the offset on hold the file's data bytes in order.
    static std::size_t dataRun(const console::BlockStorage& storage, std::size_t offset) {
        std::size_t n = 0;
        while (offset + n < storage.bytes().size() && storage.bytes()[offset + n] == dataByte(n)) ++n;
        return n;
    }
};

TEST_F(ImageFileTest, CopiesTheDeclaredBytesToTheElement) {
    writeImageFile("SKAVRN.004", 300, 320);  // 20 bytes after the data are ignored
    console::BlockStorage storage(1, 1000);
    console::loadImageFile("SKAVRN.004", storage, 11);
    EXPECT_EQ(dataRun(storage, 40), 300u);
    EXPECT_EQ(storage.bytes()[340], 0);
    EXPECT_EQ(storage.bytes()[39], 0);
}

TEST_F(ImageFileTest, NamesMatchWithoutRegardToLetterCase) {
    writeImageFile("Skavrn.012", 8, 8);
    console::BlockStorage storage(1, 10);
    console::loadImageFile("SKAVRN.012", storage, 1);
    EXPECT_EQ(dataRun(storage, 0), 8u);
}

TEST_F(ImageFileTest, TheMarkerAndTheSegmentAndOffsetWordsAreNotLookedAt) {
    writeImageFile("OTHER", 16, 16, 0x00);
    console::BlockStorage storage(1, 10);
    console::loadImageFile("other", storage, 2);
    EXPECT_EQ(dataRun(storage, 4), 16u);
}

TEST_F(ImageFileTest, MissingFileIsFileNotFound) {
    console::BlockStorage storage(1, 10);
    EXPECT_EQ(errorNumberOf([&] { console::loadImageFile("NOWHERE.003", storage, 1); }), 53);
}

// A FIFO would wait for a writer in the open forever; /dev/zero and a folder hold no image.
TEST_F(ImageFileTest, WhatIsNoRegularFileIsAnAccessError) {
    ASSERT_EQ(mkfifo("SKAVRN.003", 0666), 0);
    ASSERT_EQ(symlink("/dev/zero", "SKAVRN.004"), 0);
    folder.write("SKAVRN.005/inside", "");
    console::BlockStorage storage(1, 10);
    for (const char* name : {"skavrn.003", "skavrn.004", "skavrn.005"})
        EXPECT_EQ(errorNumberOf([&] { console::loadImageFile(name, storage, 1); }), 75) << name;
}

TEST_F(ImageFileTest, ShortHeaderIsBadFileMode) {
    for (const std::size_t length : {0, 1, 6}) {
        folder.write("SHORT", std::string_view("\xFD\x00\xA0\x00\x00\x10", length));
        console::BlockStorage storage(1, 10);
        EXPECT_EQ(errorNumberOf([&] { console::loadImageFile("SHORT", storage, 1); }), 54) << length;
    }
}

TEST_F(ImageFileTest, ShortDataIsBadFileModeAfterTheBytesItHeldAreCopied) {
    writeImageFile("SKAVRN.008", 4000, 3000);
    console::BlockStorage storage(1, 2630);
    EXPECT_EQ(errorNumberOf([&] { console::loadImageFile("SKAVRN.008", storage, 1); }), 54);
    EXPECT_EQ(dataRun(storage, 0), 3000u);
    EXPECT_EQ(storage.bytes()[3000], 0);
}

TEST_F(ImageFileTest, DataPastTheStorageEndIsCopiedUpToItAndRefused) {
    writeImageFile("BIG", 100, 100);
    console::BlockStorage storage(1, 20);  // 80 bytes, 60 of them from element 6 on
    EXPECT_EQ(errorNumberOf([&] { console::loadImageFile("BIG", storage, 6); }), 5);
    EXPECT_EQ(dataRun(storage, 20), 60u);
    EXPECT_EQ(storage.bytes()[19], 0);

    // A file that would run past the end but holds less than fits is a short file.
    writeImageFile("BIGBUTSHORT", 100, 30);
    console::BlockStorage other(1, 20);
    EXPECT_EQ(errorNumberOf([&] { console::loadImageFile("BIGBUTSHORT", other, 6); }), 54);
    EXPECT_EQ(dataRun(other, 20), 30u);
}

// Each refusal names the file as the program named it, whatever its case on the disk.
TEST_F(ImageFileTest, EveryRefusalNamesTheFile) {
    writeImageFile("BIG", 100, 100);
    writeImageFile("SHORTDATA", 100, 30);
    folder.write("SHORTHEADER", "\xFD\x00");
    ASSERT_EQ(mkfifo("FIFO", 0666), 0);
    const struct {
        const char* name;
        int element;
        int number;
    } cases[] = {
        {"nowhere", 1, 53}, {"fifo", 1, 75}, {"shortheader", 1, 54}, {"shortdata", 1, 54}, {"big", 6, 5}, {"big", 21, 5},
    };
    for (const auto& c : cases) {
        console::BlockStorage storage(1, 20);
        const auto load = [&] { console::loadImageFile(c.name, storage, c.element); };
        EXPECT_EQ(errorNumberOf(load), c.number) << c.name;
        EXPECT_EQ(testsupport::errorFileNameOf(load).value_or("(no error)"), c.name) << c.name;
    }
}

TEST_F(ImageFileTest, AnElementOutsideTheStorageIsRefusedBeforeTheFileIsRead) {
    console::BlockStorage storage(1, 10);
    EXPECT_EQ(errorNumberOf([&] { console::loadImageFile("NOWHERE", storage, 11); }), 5);
}

}  // namespace
