// A WAV file as the session writes it: the 44-byte header of one PCM chunk, then the samples.
#include "tests/host/sound_samples.h"

#include <gtest/gtest.h>

#include "tests/support/run_program.h"

namespace hosttest {

// Joins bytes in pairs, low byte first, into signed 16-bit samples; the WAV reader checks the
// header and passes whatever follows it through the same conversion. The unsigned casts keep a low
// byte such as 0x80 from spreading its sign over the high one. An odd last byte is dropped.
std::vector<std::int16_t> samplesOf(std::string_view bytes) {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                               static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    return samples;
}

std::vector<std::int16_t> readWav(const std::filesystem::path& path) {
    const std::string bytes = testsupport::readFile(path);
    EXPECT_GE(bytes.size(), 44u) << path;
    // EXPECT_GE records the failure but goes on, so this return keeps the header reads below
    // inside the string.
    if (bytes.size() < 44) return {};
    auto little = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
                                          static_cast<std::uint8_t>(bytes[at + 2]) << 16 |
                                          static_cast<std::uint8_t>(bytes[at + 3]) << 24);
    };
    EXPECT_EQ(little(24), 48000u);
    // Byte 40 holds the size of the data, which has to be the whole file less its header.
    EXPECT_EQ(little(40), bytes.size() - 44);
    return samplesOf(std::string_view(bytes).substr(44));
}

}  // namespace hosttest
