// The RIFF header is written first with sizes that claim the rest of the file, so that even a
// session cut short leaves a file players can read; the end puts the real sizes in.
#include "host/wav_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "host/descriptor_writes.h"

namespace host {

namespace {

constexpr std::size_t kHeaderBytes = 44;
constexpr std::size_t kRiffSizeAt = 4;
constexpr std::size_t kDataSizeAt = 40;
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFF;

void putLittle(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::optional<int> createWavFile(const std::string& path, std::uint32_t sampleRate, std::string& error) {
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::array<std::uint8_t, kHeaderBytes> header{};
    std::memcpy(&header[0], "RIFF", 4);
    putLittle(&header[kRiffSizeAt], kUnknownSize, 4);
    std::memcpy(&header[8], "WAVEfmt ", 8);
    putLittle(&header[16], 16, 4);              // format chunk size
    putLittle(&header[20], 1, 2);               // PCM
    putLittle(&header[22], 1, 2);               // mono
    putLittle(&header[24], sampleRate, 4);
    putLittle(&header[28], sampleRate * 2, 4);  // bytes a second
    putLittle(&header[32], 2, 2);               // bytes a frame
    putLittle(&header[34], 16, 2);              // bits a sample
    std::memcpy(&header[36], "data", 4);
    putLittle(&header[kDataSizeAt], kUnknownSize, 4);
    if (!writeAll(descriptor, header.data(), header.size())) {
        error = std::strerror(errno);
        close(descriptor);
        return std::nullopt;
    }
    return descriptor;
}

bool appendWavSamples(int descriptor, std::span<const std::int16_t> samples) {
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) putLittle(&bytes[2 * i], static_cast<std::uint16_t>(samples[i]), 2);
    return writeAll(descriptor, bytes.data(), bytes.size());
}

bool finishWavFile(int descriptor) {
    struct stat info {};
    bool fine = fstat(descriptor, &info) == 0 && static_cast<std::size_t>(info.st_size) >= kHeaderBytes;
    if (fine) {
        const auto dataBytes = static_cast<std::uint32_t>(info.st_size - kHeaderBytes);
        std::uint8_t size[4];
        putLittle(size, dataBytes + kHeaderBytes - 8, 4);
        fine = pwrite(descriptor, size, 4, kRiffSizeAt) == 4;
        putLittle(size, dataBytes, 4);
        fine = fine && pwrite(descriptor, size, 4, kDataSizeAt) == 4;
    }
    return close(descriptor) == 0 && fine;
}

}  // namespace host
