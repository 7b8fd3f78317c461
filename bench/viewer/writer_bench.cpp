// The video writer on whole screens: every row of a 640x480 16-colour screen and of a 320x200
// 256-colour one put with one call each, from a row of noise, as the decoder hands them over.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "host/in_process_session.h"
#include "machine/bios.h"
#include "machine/machine.h"
#include "viewer/video_writer.h"

namespace {

void wholeScreen(benchmark::State& state, std::uint8_t biosMode, viewer::ScanWriterKind kind, std::uint16_t width,
                 std::uint16_t height) {
    host::HeadlessSession session;
    machine::MachineState* pc = &session.pc();
    viewer::VideoWriter writer(session.machine());
    machine::biosSetMode(*pc, biosMode);
    writer.selectScanWriter(kind);
    writer.setLineBytes(static_cast<std::uint16_t>(width / 8));
    std::mt19937 random(7);
    std::vector<std::uint8_t> row(width);
    for (std::uint8_t& pixel : row) pixel = static_cast<std::uint8_t>(random());
    for (auto _ : state) {
        for (std::uint16_t y = 0; y < height; ++y) writer.putScanLine(0, row, 0, y, width);
        benchmark::DoNotOptimize(pc->vga.planes[0][0]);
    }
}

void planar16Screen640x480(benchmark::State& state) {
    wholeScreen(state, 0x12, viewer::ScanWriterKind::planar16, 640, 480);
}
void linearScreen320x200(benchmark::State& state) {
    wholeScreen(state, 0x13, viewer::ScanWriterKind::linear, 320, 200);
}

BENCHMARK(planar16Screen640x480)->Unit(benchmark::kMicrosecond);
BENCHMARK(linearScreen320x200)->Unit(benchmark::kMicrosecond);

}  // namespace
