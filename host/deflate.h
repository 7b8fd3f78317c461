// A zlib stream (deflate with the fixed codes, greedy matching) for the PNG writer: small code
// of our own that gives the same bytes on every build, the browser's included.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace host {

std::vector<std::uint8_t> zlibCompress(std::span<const std::uint8_t> data);

// The CRC-32 of PNG chunks and gzip, continued from crc (0 to start).
std::uint32_t crc32(std::uint32_t crc, std::span<const std::uint8_t> data);

}  // namespace host
