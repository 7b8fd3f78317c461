// How fast the host turns machine time into sound, and reads a script.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "host/script.h"
#include "host/speaker_sound.h"
#include "machine/music_engine.h"

namespace {

// One second of a 440 Hz tone as samples: a headless run with SKI_AUDIO pays this per second
// of machine time that passes, and a window must stay far ahead of it.
void renderOneSecondOfTone(benchmark::State& state) {
    machine::TimerState timer;
    timer.channel2Divisor = 2711;
    timer.port61 = 0x03;
    std::vector<std::int16_t> samples;
    samples.reserve(host::kSampleRate);
    for (auto _ : state) {
        host::SpeakerSound sound;
        samples.clear();
        host::renderSpeaker(sound, timer, machine::kTimerClocksPerSecond, &samples);
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetItemsProcessed(state.iterations() * host::kSampleRate);
}
BENCHMARK(renderOneSecondOfTone);

// One second of music: the engine ticks 582 times, stopping the rendering at each tick.
void runOneSecondOfMusic(benchmark::State& state) {
    const bool recording = state.range(0) != 0;
    std::vector<std::int16_t> samples;
    for (auto _ : state) {
        state.PauseTiming();
        auto pc = std::make_unique<machine::MachineState>();
        state.ResumeTiming();
        for (int note = 0; note < 38; ++note)
            machine::queueNoteEntry(pc->music, {machine::EntryKind::note, 16, static_cast<std::uint16_t>(1140 + note * 40)});
        machine::startMusicEngine(*pc);
        host::SpeakerSound sound;
        samples.clear();
        machine::passMachineTime(*pc, machine::kTimerClocksPerSecond, host::speakerRenderer(sound, recording ? &samples : nullptr));
        benchmark::DoNotOptimize(samples.data());
    }
}
BENCHMARK(runOneSecondOfMusic)->Arg(0)->Arg(1)->ArgNames({"recording"});

void parseLongScript(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += std::to_string(i * 10) + (i % 2 ? " key Left\n" : " type HELLO WORLD\n");
    for (auto _ : state) {
        const host::Script script = host::parseScript(text);
        benchmark::DoNotOptimize(script.events.data());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(parseLongScript);

}  // namespace
