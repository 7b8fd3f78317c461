// What the game does every tick: drawing a skier-sized block and printing a status number.
#include <benchmark/benchmark.h>

#include "console/console.h"
#include "host/in_process_session.h"

namespace {

struct Bench {
    host::HeadlessSession session;
    console::Console con{session.machine()};

    Bench() { con.setDisplayMode(9); }
};

// A 24 x 30 block of mixed colours at element 1.
console::BlockStorage skierSizedBlock() {
    constexpr int kWidth = 24;
    constexpr int kHeight = 30;
    console::BlockStorage storage(1, 1000);
    std::uint8_t* bytes = storage.bytes().data();
    bytes[0] = kWidth;
    bytes[2] = kHeight;
    for (int i = 4; i < 4 + 4 * 3 * kHeight; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37);
    return storage;
}

void drawBlockAt(benchmark::State& state, console::BlockAction action) {
    Bench b;
    const console::BlockStorage storage = skierSizedBlock();
    const float x = static_cast<float>(state.range(0));
    for (auto _ : state) {
        b.con.drawBlock(x, 250, storage, 1, action);
        benchmark::ClobberMemory();
    }
}

void BM_DrawBlockReplace(benchmark::State& state) { drawBlockAt(state, console::BlockAction::replace); }
void BM_DrawBlockXor(benchmark::State& state) { drawBlockAt(state, console::BlockAction::bitXor); }

// x 304 lies on a byte boundary; 305 makes every block byte straddle two screen bytes.
BENCHMARK(BM_DrawBlockReplace)->Arg(304)->Arg(305);
BENCHMARK(BM_DrawBlockXor)->Arg(304)->Arg(305);

void BM_PrintNumber(benchmark::State& state, float value) {
    Bench b;
    for (auto _ : state) {
        b.con.setCursor(2, 65);
        b.con.printNumber(value, true);
        benchmark::ClobberMemory();
    }
}

BENCHMARK_CAPTURE(BM_PrintNumber, seven_digits_whole, 1234567.0f);  // " 1234567 "
BENCHMARK_CAPTURE(BM_PrintNumber, seven_digits_fraction, 123.4567f);  // " 123.4567 "
BENCHMARK_CAPTURE(BM_PrintNumber, score, 1500.0f);                   // " 1500 "

}  // namespace
