// Snapshots and screenshots: what the display shows, written as a PNG at the mode's own size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/scanout.h"

namespace host {

// The whole file's bytes.
std::vector<std::uint8_t> encodePng(const machine::Frame& frame);

// False on failure, with the reason in error.
bool writePng(const std::string& path, const machine::Frame& frame, std::string& error);

}  // namespace host
