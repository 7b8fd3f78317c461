// Binary files: exact byte counts from the position, zero bytes past the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "console/files.h"
#include "tests/files/scratch_folder.h"

namespace {

using console::FileMode;
using console::FileTable;

// The type of the target decides how far the position moves: a string takes its current length, a
// 16-bit integer two bytes, a byte one. The eleven bytes are used up in the middle of the last
// integer, so the reads cross the end of the file.
TEST(BinaryReads, TargetsTakeTheirSizeLowByteFirstAndZerosPastTheEnd) {
    tests::ScratchFolder folder;
    folder.write("PICTURE.GIF", std::string("GIF87a\x34\x12\xff\x80\x07", 11));
    FileTable files;
    files.openFile("picture.gif", 1, FileMode::binary);
    // The blanks are there for their number: a string of length six asks for six bytes.
    std::string signature(6, ' ');
    std::int16_t word = 0;
    std::uint8_t byte = 0xaa;

    files.readBytes(1, signature);
    EXPECT_EQ(signature, "GIF87a");
    // The file holds 34 12, low byte first, which makes 0x1234.
    files.readBytes(1, word);
    EXPECT_EQ(word, 0x1234);
    files.readBytes(1, byte);
    EXPECT_EQ(byte, 0xff);
    files.readBytes(1, byte);
    EXPECT_EQ(byte, 0x80);
    // The last byte is the low byte; the high one lies past the end.
    files.readBytes(1, word);
    EXPECT_EQ(word, 7);
    files.readBytes(1, byte);
    EXPECT_EQ(byte, 0);
    // Past the end the string keeps its length and is filled with zero bytes, so the old signature
    // must not survive.
    files.readBytes(1, signature);
    EXPECT_EQ(signature, std::string(6, '\0'));
    files.closeFile(1);
    // Opening a missing binary file creates it. A single name in the folder proves that
    // "picture.gif" found the existing file in spite of its letter case.
    EXPECT_EQ(folder.listing(), "PICTURE.GIF");
}

// The bytes FF 80 make 0x80FF, or 33023 unsigned; less 65536 that is -32513.
TEST(BinaryReads, SixteenBitIntegersAreSigned) {
    tests::ScratchFolder folder;
    folder.write("w.dat", std::string("\xff\x80\xff\xff", 4));
    FileTable files;
    files.openFile("w.dat", 1, FileMode::binary);
    std::int16_t word = 0;
    files.readBytes(1, word);
    EXPECT_EQ(word, -32513);
    files.readBytes(1, word);
    EXPECT_EQ(word, -1);
}

// The returned count tells data from padding: 25000 bytes come as 10000, 10000, 5000 and then 0,
// while the chunk itself keeps its size and is filled up with zeros.
TEST(BinaryReads, ChunksSayHowManyBytesCameFromTheFile) {
    tests::ScratchFolder folder;
    std::string content(25000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 251);
    folder.write("big.gif", content);
    FileTable files;
    files.openFile("big.gif", 3, FileMode::binary);
    std::vector<std::uint8_t> chunk(10000);
    std::size_t offset = 0;
    for (const std::size_t expected : {10000u, 10000u, 5000u, 0u}) {
        // Refilling with 0xaa before each read exposes bytes the read left alone, which might
        // otherwise pass as leftovers of the chunk before.
        std::fill(chunk.begin(), chunk.end(), 0xaa);
        ASSERT_EQ(files.readBytes(3, chunk), expected);
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            const std::uint8_t want = i < expected ? static_cast<std::uint8_t>(content[offset + i]) : 0;
            ASSERT_EQ(chunk[i], want) << offset + i;
        }
        offset += expected;
    }
}

// Reads of every size, across the edges of what was read ahead and past the end of the file,
// give the file's bytes and zeros, as reading each byte from the file would.
TEST(BinaryReads, ReadsOfAnySizeGiveTheFilesBytesInOrder) {
    tests::ScratchFolder folder;
    std::string content(40000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 13 + i / 253);
    folder.write("pic.gif", content);
    // The second pattern stops one byte before the read-ahead size and then reads two, so that
    // read straddles the edge. The third has 7 bytes left for its request of 20, and the fourth
    // asks for one byte more than the file holds.
    const std::vector<std::vector<std::size_t>> patterns = {
        {1, 2, 6, 768, 10000, 10000, 10000, 10000},
        {FileTable::kReadAheadBytes - 1, 2, FileTable::kReadAheadBytes, 1, FileTable::kReadAheadBytes + 1},
        {3, 39990, 20},
        {40001},
    };
    for (const std::vector<std::size_t>& sizes : patterns) {
        // A new table for each pattern starts again at position 0 with nothing read ahead.
        FileTable files;
        files.openFile("PIC.GIF", 2, FileMode::binary);
        std::size_t offset = 0;
        for (const std::size_t size : sizes) {
            std::vector<std::uint8_t> target(size, 0xaa);
            // The inner min keeps the unsigned subtraction from wrapping round to a huge number
            // once the offset has passed the end.
            const std::size_t fromFile = std::min(size, content.size() - std::min(offset, content.size()));
            ASSERT_EQ(files.readBytes(2, target), fromFile) << "at " << offset;
            for (std::size_t i = 0; i < size; ++i) {
                const std::size_t at = offset + i;
                ASSERT_EQ(target[i], at < content.size() ? static_cast<std::uint8_t>(content[at]) : 0) << at;
            }
            offset += size;
        }
    }
}

// A write lands among bytes that may already have been read ahead, under this number or another.
TEST(BinaryReads, ReadsAfterAWriteSeeWhatWasWritten) {
    // Both numbers read "01" and stand at position 2, each with its own position. Number 1 then
    // writes four bytes there, "ab" and the line end, which turns the file into 01ab, CR LF, 6789.
    // Number 1 goes on at 6, while number 2 must see the new bytes from 2 on.
    tests::ScratchFolder folder;
    folder.write("mixed.dat", "0123456789");
    FileTable files;
    files.openFile("mixed.dat", 1, FileMode::binary);
    files.openFile("mixed.dat", 2, FileMode::binary);
    std::string two(2, ' ');
    files.readBytes(1, two);
    files.readBytes(2, two);
    files.writeStringLine(1, "ab");
    std::string rest(6, ' ');
    files.readBytes(1, rest);
    EXPECT_EQ(rest, "6789" + std::string(2, '\0'));
    files.readBytes(2, rest);
    EXPECT_EQ(rest, "ab\r\n67");
    // Past the end that number 2 has already met.
    files.writeStringLine(1, "cd");
    // Number 1 asked for six bytes at position 6, so it stood at 12 although the file ended at 10:
    // the position moves by the full request. Writing "cd" there leaves zeros at 10 and 11, and
    // number 2 goes on reading at 8.
    std::string past(8, ' ');
    files.readBytes(2, past);
    // The length is given because the literal contains zero bytes, at the first of which the
    // string would otherwise end.
    EXPECT_EQ(past, std::string("89\0\0cd\r\n", 8));
}

// The new file keeps the letter case used in the open. Reading from it stores 0 over the 99 but
// does not make the file longer.
TEST(BinaryReads, AMissingFileIsCreatedEmpty) {
    tests::ScratchFolder folder;
    FileTable files;
    files.openFile("New.Dat", 1, FileMode::binary);
    std::int16_t word = 99;
    files.readBytes(1, word);
    EXPECT_EQ(word, 0);
    files.closeFile(1);
    EXPECT_EQ(folder.listing(), "New.Dat");
    EXPECT_EQ(folder.read("New.Dat"), "");
}

// Writing replaces bytes and inserts none. After the two skipped bytes come four for "ab" and five
// for the number with its two blanks, 11 in total, so the old ten bytes are covered and the file
// grows by one.
TEST(BinaryReads, LinesWrittenToABinaryFileGoAtThePosition) {
    tests::ScratchFolder folder;
    folder.write("mixed.dat", "0123456789");
    FileTable files;
    files.openFile("MIXED.DAT", 1, FileMode::binary);
    std::string skipped(2, ' ');
    files.readBytes(1, skipped);
    files.writeStringLine(1, "ab");
    files.writeNumberLine(1, 7);
    files.closeFile(1);
    EXPECT_EQ(folder.read("mixed.dat"), "01ab\r\n 7 \r\n");
}

}  // namespace
