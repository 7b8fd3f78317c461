// The three scan-line writers, each in two forms: through the adapter's ports, byte by byte, as
// a program on the hardware writes; and straight into the planes, for speed, wherever the
// registers make the two give the same display memory and register state.
#pragma once

#include <cstdint>

#include "machine/machine_state.h"
#include "viewer/video_writer.h"

namespace viewer {

struct ScanRun {
    ScanWriterKind kind = ScanWriterKind::linear;
    std::uint16_t lineBytes = 0;  // kinds 1 and 2
    const std::uint8_t* pixels = nullptr;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t count = 0;
};

void putScanLineThroughPorts(machine::VgaState& vga, const ScanRun& run);

// False, with nothing written, when the adapter is set up in a way only the port path models.
bool putScanLineIntoPlanes(machine::VgaState& vga, const ScanRun& run);

}  // namespace viewer
