// What a child program costs its caller, a fresh process every time: one that does nothing
// started through runChild and waited for, the whole round trip of a process that joins the
// caller's machine (headless) and leaves it; and the viewer on a 320x200 picture started as the
// game starts it, from the call until the game has its own screen back.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/runtime.h"
#include "host/session.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPicture = "LEVEL.001";  // one of the game's 320x200 pictures

// The viewer ran to its end only if its tune and its pause passed in machine time.
constexpr std::uint64_t kViewerClocksAtLeast = 2 * machine::kTimerClocksPerSecond;

void registerBenchmarks(console::Runtime& rt) {
    benchmark::RegisterBenchmark("runChild/idleChild", [&rt](benchmark::State& state) {
        for (auto _ : state) rt.program.runChild("IDLE_CHILD");
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("runChild/viewer", [&rt](benchmark::State& state) {
        const std::string commandLine = std::string("TLVKOP ") + kPicture;
        rt.console.setDisplayMode(9);  // the game's own screen, which the viewer's end gives back
        machine::SessionState& session = rt.console.machine().pc().session;
        const std::uint64_t before = session.nowClocks;
        rt.program.runChild(commandLine);
        if (session.nowClocks - before < kViewerClocksAtLeast) {
            state.SkipWithError("the viewer did not show its picture to the end");
            return;
        }
        for (auto _ : state) rt.program.runChild(commandLine);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const char* name : {"SKI_MACHINE_FD", "SKI_SCRIPT", "SKI_AUDIO", "COMSPEC"}) unsetenv(name);
    setenv("SKI_HEADLESS", "1", 1);
    const char* path = std::getenv("PATH");
    setenv("PATH", (std::string(IDLE_CHILD_FOLDER) + ":" + FROST_GAME_DIR + ":" + (path ? path : "")).c_str(), 1);
    // The picture beside the caller, as the game keeps its pictures.
    const fs::path folder = fs::temp_directory_path() / ("frost_child_start_bench_" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::copy_file(fs::path(FROST_GAME_DIR) / kPicture, folder / kPicture, fs::copy_options::overwrite_existing);
    fs::current_path(folder);

    char* programOnly[] = {argv[0], nullptr};
    const int status = host::runProgram(1, programOnly, [](machine::Machine& machine, const std::string&) {
        console::Runtime rt(machine, "BENCH");
        registerBenchmarks(rt);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    });
    fs::remove_all(folder);
    return status;
}
