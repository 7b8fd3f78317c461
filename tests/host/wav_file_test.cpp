// The recording's file: its header, and samples appended by several holders of one descriptor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/wav_file.h"
#include "tests/support/run_program.h"

namespace {

// Writes a recording through the host's functions and reads the file back as raw bytes, so that
// the header is checked without the code that wrote it. The order matters: create, append, then
// finish, since the size fields get their true values only at the finish. A path that cannot be
// created has to give no descriptor and an error text.
std::vector<std::uint8_t> bytesOf(const std::filesystem::path& path) {
    const std::string bytes = testsupport::readFile(path);
    return {bytes.begin(), bytes.end()};
}

// Works from the highest byte down, so the bytes 80 BB 00 00 give 0xBB80, or 48000. A field past
// the end of the file makes at() throw.
std::uint32_t little(const std::vector<std::uint8_t>& b, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | b.at(at + i);
    return value;
}

TEST(WavFile, HeaderDescribesSixteenBitMonoAndTheEndFixesTheSizes) {
    const std::filesystem::path path = std::filesystem::path(FROST_TEST_BINARY_DIR) / "wav_file_test.wav";
    std::string error;
    const std::optional<int> descriptor = host::createWavFile(path.string(), 48000, error);
    ASSERT_TRUE(descriptor) << error;

    // A child program appends through a copy of the descriptor it inherited.
    const int childCopy = dup(*descriptor);
    // The values cover both signs, both extremes and, with 0x1234, the order of the two bytes.
    const std::int16_t first[] = {1, -2, 0x1234};
    const std::int16_t second[] = {-32768, 32767};
    ASSERT_TRUE(host::appendWavSamples(*descriptor, first));
    // A duplicated descriptor shares its file position with the first, so these samples land after
    // the others.
    ASSERT_TRUE(host::appendWavSamples(childCopy, second));
    close(childCopy);

    // Before the end, the sizes claim everything to the end of the file.
    EXPECT_EQ(little(bytesOf(path), 40, 4), 0xFFFFFFFFu);
    ASSERT_TRUE(host::finishWavFile(*descriptor));

    const std::vector<std::uint8_t> b = bytesOf(path);
    ASSERT_EQ(b.size(), 44u + 10u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 54 - 8 = 46.
    EXPECT_EQ(little(b, 4, 4), 36u + 10u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    // Offset, width and expected value of each field; 96000 is the bytes per second, 48000 samples
    // of 2 bytes.
    const struct {
        std::size_t at;
        int bytes;
        std::uint32_t value;
    } fields[] = {{16, 4, 16}, {20, 2, 1}, {22, 2, 1}, {24, 4, 48000}, {28, 4, 96000}, {32, 2, 2}, {34, 2, 16}, {40, 4, 10}};
    for (const auto& f : fields) EXPECT_EQ(little(b, f.at, f.bytes), f.value) << f.at;
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    // The samples as unsigned 16-bit values: -2 reads back as 0xFFFE and -32768 as 0x8000.
    const std::uint32_t samples[] = {1, 0xFFFE, 0x1234, 0x8000, 0x7FFF};
    for (std::size_t i = 0; i < std::size(samples); ++i) EXPECT_EQ(little(b, 44 + 2 * i, 2), samples[i]) << i;
}

TEST(WavFile, AFolderThatDoesNotExistIsReported) {
    std::string error;
    EXPECT_FALSE(host::createWavFile("/nonexistent-folder/sound.wav", 48000, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
