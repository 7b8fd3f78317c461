// Reading sound back in the host's tests: the session's WAV recording and the raw samples that
// SDL's disk sound driver writes, both 16-bit little-endian mono at 48000 Hz.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace hosttest {

std::vector<std::int16_t> samplesOf(std::string_view littleEndianBytes);

// The recording's samples, its header checked on the way.
std::vector<std::int16_t> readWav(const std::filesystem::path& path);

}  // namespace hosttest
