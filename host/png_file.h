// Snapshots and screenshots: what the display shows, written as a PNG at the mode's own size.
#pragma once

#include <string>

#include "machine/scanout.h"

namespace host {

// False on failure, with the reason in error.
bool writePng(const std::string& path, const machine::Frame& frame, std::string& error);

}  // namespace host
