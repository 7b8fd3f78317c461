// How long the monitor takes to turn a frame of display memory into RGBA, per mode.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "machine/bios.h"
#include "machine/scanout.h"

namespace {

// Busy memory, so that no colour lookup is served by a lucky run of zeros.
std::unique_ptr<machine::MachineState> busyMachine(std::uint8_t biosMode) {
    auto pc = std::make_unique<machine::MachineState>();
    machine::biosSetMode(*pc, biosMode);
    std::mt19937 random(biosMode);
    for (auto& plane : pc->vga.planes) {
        for (auto& byte : plane) byte = static_cast<std::uint8_t>(random());
    }
    for (auto& row : pc->bios.text) {
        for (auto& cell : row) cell = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
    }
    return pc;
}

void scanOutMode(benchmark::State& state, std::uint8_t biosMode) {
    const auto pc = busyMachine(biosMode);
    machine::Frame frame;
    for (auto _ : state) {
        machine::scanOut(*pc, frame);
        benchmark::DoNotOptimize(frame.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frame.width * frame.height);
}

}  // namespace

BENCHMARK_CAPTURE(scanOutMode, mode10h_640x350x16, std::uint8_t{0x10})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scanOutMode, mode12h_640x480x16, std::uint8_t{0x12})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scanOutMode, mode13h_320x200x256, std::uint8_t{0x13})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scanOutMode, mode03h_text_720x400, std::uint8_t{0x03})->Unit(benchmark::kMillisecond);
