// What a child program costs its caller, a fresh process every time: one that does nothing
// started through runChild and waited for, the whole round trip of a process that joins the
// caller's machine (headless) and leaves it; and the viewer on a 320x200 picture started as the
// game starts it, from the call until the game has its own screen back. The last benchmark runs
// all three in turn beside the floor and gives their medians and their ratios to it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "console/runtime.h"
#include "host/session.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPicture = "LEVEL.001";  // one of the game's 320x200 pictures

// The viewer ran to its end only if its tune and its pause passed in machine time.
constexpr std::uint64_t kViewerClocksAtLeast = 2 * machine::kTimerClocksPerSecond;

// What the children used, per run: the wall time on a busy machine swings more than this.
class ChildUsage {
public:
    ChildUsage() { getrusage(RUSAGE_CHILDREN, &before_); }
    void report(benchmark::State& state) const {
        rusage after{};
        getrusage(RUSAGE_CHILDREN, &after);
        const auto microseconds = [](const rusage& usage) {
            return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
        };
        const double runs = static_cast<double>(state.iterations());
        state.counters["child_cpu_ms"] = (microseconds(after) - microseconds(before_)) / 1000.0 / runs;
        state.counters["child_faults"] = static_cast<double>(after.ru_minflt - before_.ru_minflt) / runs;
    }

private:
    rusage before_{};
};

void registerBenchmarks(console::Runtime& rt) {
    benchmark::RegisterBenchmark("runChild/staticEmptyProgram", [&rt](benchmark::State& state) {
        const ChildUsage usage;
        for (auto _ : state) rt.program.runChild("EMPTY_PROGRAM");
        usage.report(state);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("runChild/idleChild", [&rt](benchmark::State& state) {
        const ChildUsage usage;
        for (auto _ : state) rt.program.runChild("IDLE_CHILD");
        usage.report(state);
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
        const ChildUsage usage;
        for (auto _ : state) rt.program.runChild(commandLine);
        usage.report(state);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    // A busy machine's speed swings from one second to the next: the floor taken beside each
    // child, in turn and in both orders, gives ratios that hold where the walls above do not.
    benchmark::RegisterBenchmark("runChild/besideTheFloor", [&rt](benchmark::State& state) {
        const std::string viewer = std::string("TLVKOP ") + kPicture;
        const std::string commands[] = {"EMPTY_PROGRAM", "IDLE_CHILD", viewer};
        rt.console.setDisplayMode(9);
        std::vector<double> floorMs, idleMs, viewerMs, idleRatios, viewerRatios;
        bool backwards = false;
        for (auto _ : state) {
            double ms[3] = {};
            for (int i = 0; i < 3; ++i) {
                const int k = backwards ? 2 - i : i;
                const auto start = std::chrono::steady_clock::now();
                rt.program.runChild(commands[k]);
                ms[k] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            }
            backwards = !backwards;
            floorMs.push_back(ms[0]);
            idleMs.push_back(ms[1]);
            viewerMs.push_back(ms[2]);
            idleRatios.push_back(ms[1] / ms[0]);
            viewerRatios.push_back(ms[2] / ms[0]);
        }
        const auto middleOf = [](std::vector<double>& values) {
            std::sort(values.begin(), values.end());
            return values[values.size() / 2];
        };
        state.counters["floor_ms"] = middleOf(floorMs);
        state.counters["idle_ms"] = middleOf(idleMs);
        state.counters["viewer_ms"] = middleOf(viewerMs);
        state.counters["idle_x_floor"] = middleOf(idleRatios);
        state.counters["viewer_x_floor"] = middleOf(viewerRatios);
    })->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);  // some 400 rounds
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
