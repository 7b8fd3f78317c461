// The game's speed: one tick of the run loop, level 1 with no key up to the game-over dialog,
// and the five levels played by the autopilot, with the game's own share of the CPU apart.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/runtime.h"
#include "game/game.h"
#include "host/in_process_session.h"
#include "tests/game/autopilot.h"
#include "tests/game/in_process_game.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

fs::path playFolder(const std::string& name) {
    const fs::path folder = testsupport::freshFolder(name);
    testsupport::copyGameData(folder);
    std::ofstream(folder / "SKAvrn.002", std::ios::binary) << " 60 \r\nVelline\r\n 25.5 \r\nVelline\r\nVelline\r\n 2 \r\n";
    return folder;
}

// Ticks of level 1 after its start, with tries enough that the game never ends; a collision's
// run start and the level's end count in with the tick they come from.
void BM_Tick(benchmark::State& state) {
    const fs::path folder = playFolder("bench_tick");
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    host::HeadlessSession session;
    console::Runtime runtime(session.machine(), "SKI");
    game::Game g{runtime.console, runtime.files, runtime.program, {}, {}};
    game::configurePace(g.pace);
    g.s.level = 1;
    game::levelStart(g);
    game::runStart(g);
    g.s.tries = 1e6f;
    for (auto _ : state) {
        switch (game::tick(g)) {
            case game::Next::runStart: game::runStart(g); break;
            case game::Next::levelEnd: g.s.tickCount = 0; break;
            default: break;
        }
    }
    fs::current_path(before);
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond);

// From the program start, the name typed at once, to the game-over dialog's first look at the
// keyboard (the viewers are not there: their start fails at once).
void BM_LevelOneWithNoKeys(benchmark::State& state) {
    const fs::path folder = playFolder("bench_level_one");
    for (auto _ : state) {
        gametest::runGameInProcess(folder, [](gametest::Moment& m) {
            if (m.waitsForLine()) m.typeLine("Ann");
            if (m.wake == machine::WakeOn::emptyPoll && m.state.tries == -1) m.stop();
        });
    }
}
BENCHMARK(BM_LevelOneWithNoKeys)->Unit(benchmark::kMillisecond)->Iterations(5);

// All five levels and the final pictures with the real viewers; the autopilot's share and the
// viewers' are counted apart from the game's.
void BM_FiveLevelPlaythrough(benchmark::State& state) {
    const fs::path folder = playFolder("bench_playthrough");
    const std::string path = std::string(FROST_GAME_DIR) + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    double gameSeconds = 0, autopilotSeconds = 0, viewerSeconds = 0;
    for (auto _ : state) {
        gametest::Autopilot pilot(folder);
        double steering = 0;
        const double cpuBefore = threadCpuSeconds(), childrenBefore = childrenCpuSeconds();
        gametest::runGameInProcess(
            folder,
            gametest::everyTick("Ann",
                                [&](gametest::Moment& m) {
                                    const double from = threadCpuSeconds();
                                    const auto key = pilot.steer(m.pc);
                                    steering += threadCpuSeconds() - from;
                                    if (key) m.press(*key);
                                }),
            {{"PATH", path}});
        autopilotSeconds += steering;
        gameSeconds += threadCpuSeconds() - cpuBefore - steering;
        viewerSeconds += childrenCpuSeconds() - childrenBefore;
    }
    const auto perRun = [&](double seconds) { return seconds / static_cast<double>(state.iterations()); };
    state.counters["game_cpu_s"] = perRun(gameSeconds);
    state.counters["autopilot_cpu_s"] = perRun(autopilotSeconds);
    state.counters["viewers_cpu_s"] = perRun(viewerSeconds);
}
BENCHMARK(BM_FiveLevelPlaythrough)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
