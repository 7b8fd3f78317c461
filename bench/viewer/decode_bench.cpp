// The picture decoder against giflib and stb_image on the shared benchmark pictures, paired:
// every round decodes each picture of a group with each decoder, the pictures and the decoders
// in a fresh random order, on the thread's CPU clock, and a ratio is taken per picture and round.
// The counters are medians of those ratios (x_giflib: how many times faster than giflib ours is;
// stb_x_giflib the same for stb_image; x_stb ours against stb_image), so they are printed also
// when only aggregates are asked for.
//   warm/GROUP   all decoders in this one process, over and over.
//   fresh/GROUP  one decode per process, as the viewer makes it; also the page faults of ours per
//                decode and its system calls (counted by a tracer, once per picture).
//   viewer/GROUP the viewer program started on each picture as the game starts it, wall time to
//                its tune (the script ends it there).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/viewer/picture_decoders.h"
#include "tests/support/run_program.h"

// posix_spawn takes the environment as an argument, and POSIX leaves it to the program to declare
// this variable.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using benchdecoders::Decoder;
using benchdecoders::kDecoders;
using benchdecoders::Picture;

// Beside the source tree, or where FROST_BENCH_PICTURES says.
fs::path picturesFolder() {
    const char* given = std::getenv("FROST_BENCH_PICTURES");
    return given != nullptr ? fs::path(given) : fs::path(FROST_SOURCE_DIR) / ".." / "shared" / "bench-gifs";
}
// Made absolute before main runs, because main then changes into this folder. A relative path
// would afterwards be looked up from inside the folder itself, and viewerStarted still copies from
// it.
const fs::path kPictures = fs::absolute(picturesFolder());

struct Group {
    const char* name;
    std::vector<const char*> files;
    // An index into kModeOfLayout in the decoders' file, so it must be 0 to 4.
    std::int16_t layout;
    std::int16_t scale;
};

// The flat 16-colour picture stands in two groups, so it also gets medians of its own, unmixed
// with the other two. No list may be empty: fresh takes the maximum over a group's pictures.
const std::vector<Group> kGroups = {
    {"a_photo", {"a01_photo_plasma1", "a02_photo_plasma2", "a03_photo_gradnoise", "a04_photo_radialnoise",
                 "a05_photo_plasmanoise"}, 0, 256},
    {"a_flat", {"a06_flat_blocks20", "a07_flat_plasma8x", "a08_flat_plasma4x", "a09_flat_scene", "a10_flat_blocks10"},
     0, 256},
    {"b_16_colours", {"b01_16c_plasma", "b02_16c_gradnoise", "b03_16c_flat"}, 2, 256},
    {"b03_16c_flat", {"b03_16c_flat"}, 2, 256},
    {"c_large_fitted", {"c01_big_photo", "c02_big_mixed"}, 1, -1},
    {"d_interlaced", {"d01_interlaced"}, 0, 256},
};

std::vector<Picture> picturesOf(const Group& g) {
    std::vector<Picture> pictures;
    for (const char* file : g.files) pictures.push_back({std::string(file) + ".gif", g.layout, g.scale});
    return pictures;
}

// Works on its own copy, since nth_element reorders it. An even count gives the upper of the two
// middle values: of 1, 2, 5, 9 it returns 5. No values give 0, so a benchmark that was skipped can
// still report.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The CPU times of one picture's decoders in one round, and the ratios they give.
struct Ratios {
    // Each is the other decoder's time over the faster candidate's, so above 1 is a win: giflib at
    // 600 ns against ours at 200 ns gives 3. Both times come from the same picture and round, so a
    // slow spell of the machine largely cancels out.
    std::vector<double> vsGiflib, stbVsGiflib, vsStb;

    // The map must hold all three decoders, because at() throws on a missing one.
    void add(const std::map<Decoder, double>& time) {
        vsGiflib.push_back(time.at(Decoder::giflib) / time.at(Decoder::ours));
        stbVsGiflib.push_back(time.at(Decoder::giflib) / time.at(Decoder::stb));
        vsStb.push_back(time.at(Decoder::stb) / time.at(Decoder::ours));
    }
    void report(benchmark::State& state) const {
        state.counters["x_giflib"] = median(vsGiflib);
        state.counters["stb_x_giflib"] = median(stbVsGiflib);
        state.counters["x_stb"] = median(vsStb);
    }
};

void warm(benchmark::State& state, const Group& group) {
    const std::vector<Picture> pictures = picturesOf(group);
    benchdecoders::Decoders decoders;
    // An untimed pass over every pair comes first. It brings files and code into the caches, and a
    // decoder that fails marks the benchmark as skipped, so the timed loop below does not run.
    for (const Picture& p : pictures) {
        decoders.prepare(p);
        for (const Decoder d : kDecoders) {
            if (!decoders.decode(d, p)) state.SkipWithError((std::string(nameOf(d)) + " failed on " + p.file).c_str());
        }
    }
    std::mt19937 random(state.range(0));
    std::vector<Picture> order = pictures;
    std::vector<Decoder> decoderOrder(std::begin(kDecoders), std::end(kDecoders));
    Ratios ratios;
    for (auto _ : state) {
        std::shuffle(order.begin(), order.end(), random);
        double oursSeconds = 0;
        for (const Picture& p : order) {
            // Setting the display mode is done before the clock starts. The prepare inside our
            // decode then finds the layout unchanged and returns at once.
            decoders.prepare(p);
            std::shuffle(decoderOrder.begin(), decoderOrder.end(), random);
            std::map<Decoder, double> time;
            for (const Decoder d : decoderOrder) {
                const std::int64_t start = benchdecoders::threadCpuNanoseconds();
                decoders.decode(d, p);
                time[d] = static_cast<double>(benchdecoders::threadCpuNanoseconds() - start);
            }
            ratios.add(time);
            oursSeconds += time[Decoder::ours] * 1e-9;
        }
        // Only our decoder's time counts as the iteration's, summed over the group. The minimum
        // time set in main is therefore measured in our CPU seconds, and the run lasts longer by
        // what the other decoders take.
        state.SetIterationTime(oursSeconds);
    }
    ratios.report(state);
}

// The order is the one decode_once reads its arguments in, and nameOf gives the very words it
// compares with. The file name is relative, which works because the helper inherits the pictures
// folder as its working directory.
std::vector<std::string> onceArguments(Decoder d, const Picture& p) {
    return {DECODE_ONCE, nameOf(d), p.file, std::to_string(p.layout), std::to_string(p.scale)};
}

// The pointers lead into the caller's strings, so those must outlive the result and stay
// unchanged. The closing null is what exec and posix_spawn need to find the end.
std::vector<char*> argvOf(std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

struct OnceRun {
    bool ok = false;
    double cpuNanoseconds = 0;
    long pageFaults = 0;
};

// Runs the helper with its standard output on a pipe and parses the two numbers it prints. The
// helper times itself, so process start and exit stay out of the figure. Any failure comes back
// with ok false.
OnceRun decodeInAFreshProcess(Decoder d, const Picture& p) {
    std::vector<std::string> arguments = onceArguments(d, p);
    std::vector<char*> argv = argvOf(arguments);
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before the reading starts, or read would never
    // see the end of the pipe and would wait for good.
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    // With no child there is nothing to wait for. The loop above has already ended, as no writer
    // was left.
    if (spawned != 0) return {};
    int status = 0;
    waitpid(pid, &status, 0);
    OnceRun run;
    long long cpu = 0;
    // A good run prints something like "1250000 42" and exits with 0. A failed decode exits with 1
    // and prints nothing, so both checks fail.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
             std::sscanf(text.c_str(), "%lld %ld", &cpu, &run.pageFaults) == 2;
    run.cpuNanoseconds = static_cast<double>(cpu);
    return run;
}

// The system calls the decode makes: those entered between the helper's two getrusage calls.
long systemCallsOfOneDecode(const Picture& p) {
    std::vector<std::string> arguments = onceArguments(Decoder::ours, p);
    std::vector<char*> argv = argvOf(arguments);
    const pid_t pid = fork();
    if (pid == 0) {
        // Being traced makes the successful exec stop the child, which lets the parent set its
        // options before the helper's first instruction. If the exec fails, the wait below
        // collects the exit, the loop breaks at its first wait and the result is -1.
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        std::freopen("/dev/null", "w", stdout);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);  // stopped at the exec
    // TRACESYSGOOD adds 0x80 to the signal of a system call stop, which tells it from an ordinary
    // SIGTRAP. EXITKILL ends the helper if this process dies first.
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int markers = 0;
    long calls = 0;
    for (;;) {
        ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
        if (waitpid(pid, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) break;
        if (!WIFSTOPPED(status) || WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
        __ptrace_syscall_info info{};
        ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info);
        // Each call stops the helper at its entry and again at its exit; counting entries alone
        // avoids doubling.
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
        // The first getrusage opens the count and the second closes it: getrusage, openat, read,
        // close, getrusage gives 3. The helper's clock readings fall outside.
        if (info.entry.nr == SYS_getrusage) {
            ++markers;
        } else if (markers == 1) {
            ++calls;
        }
    }
    return markers >= 2 ? calls : -1;
}

void fresh(benchmark::State& state, const Group& group) {
    const std::vector<Picture> pictures = picturesOf(group);
    std::vector<double> systemCalls;
    // Traced in separate runs before the rounds, so that the stops at each call do not slow a
    // timed decode.
    for (const Picture& p : pictures) systemCalls.push_back(static_cast<double>(systemCallsOfOneDecode(p)));
    std::mt19937 random(state.range(0));
    std::vector<Picture> order = pictures;
    std::vector<Decoder> decoderOrder(std::begin(kDecoders), std::end(kDecoders));
    Ratios ratios;
    std::vector<double> faults, stbFaults, oursMicroseconds;
    for (auto _ : state) {
        std::shuffle(order.begin(), order.end(), random);
        double oursSeconds = 0;
        for (const Picture& p : order) {
            std::shuffle(decoderOrder.begin(), decoderOrder.end(), random);
            std::map<Decoder, double> time;
            for (const Decoder d : decoderOrder) {
                const OnceRun run = decodeInAFreshProcess(d, p);
                if (!run.ok) {
                    // Leaves at once, since a missing time would make Ratios::add throw.
                    state.SkipWithError((std::string(nameOf(d)) + " failed on " + p.file).c_str());
                    return;
                }
                time[d] = run.cpuNanoseconds;
                if (d == Decoder::ours) faults.push_back(static_cast<double>(run.pageFaults));
                if (d == Decoder::stb) stbFaults.push_back(static_cast<double>(run.pageFaults));
            }
            ratios.add(time);
            oursSeconds += time[Decoder::ours] * 1e-9;
            oursMicroseconds.push_back(time[Decoder::ours] / 1000);
        }
        state.SetIterationTime(oursSeconds);
    }
    ratios.report(state);
    state.counters["faults"] = median(faults);
    state.counters["stb_faults"] = median(stbFaults);
    // The picture with the most calls stands for the group.
    state.counters["syscalls"] = *std::max_element(systemCalls.begin(), systemCalls.end());
    // The median for a single picture, while the iteration time above is the sum over the group.
    state.counters["us"] = median(oursMicroseconds);
}

void viewerStarted(benchmark::State& state, const Group& group) {
    const fs::path folder = testsupport::freshFolder(std::string("decode_bench_viewer_") + group.name);
    std::vector<std::string> names;
    for (const char* file : group.files) {
        fs::copy_file(kPictures / (std::string(file) + ".gif"), folder / (std::string(file) + ".gif"));
        names.push_back(std::string(file) + ".gif");
    }
    const char* path = std::getenv("PATH");
    const std::map<std::string, std::string> environment = {
        {"PATH", std::string(FROST_GAME_DIR) + ":" + (path ? path : "")}};
    std::mt19937 random(state.range(0));
    for (auto _ : state) {
        std::shuffle(names.begin(), names.end(), random);
        // Wall time, because the work happens in other processes, which this thread's CPU clock
        // does not see.
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& name : names) {
            const testsupport::ProgramRun run =
                testsupport::runHeadless(VIEWER_CALLER, folder, "0 quit\n", environment, {"TLVKOP", name});
            if (run.exitStatus != 0) {
                state.SkipWithError("the viewer run failed");
                return;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // The two flags turn the count into time per picture: 20 rounds of 5 pictures in 4 s give 4 /
    // 100 = 0.04 s.
    state.counters["ms_per_picture"] = benchmark::Counter(
        static_cast<double>(names.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
    // Missing pictures count as nothing to do and not as a failure, hence the exit status 0.
    if (!fs::is_directory(kPictures)) {
        std::printf("decode_bench: no benchmark pictures in %s, nothing to measure\n", kPictures.string().c_str());
        return 0;
    }
    fs::current_path(kPictures);
    const std::int64_t seed = std::random_device{}();
    for (const Group& g : kGroups) {
        benchmark::RegisterBenchmark(("warm/" + std::string(g.name)).c_str(), warm, g)
            ->Arg(seed)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
    }
    for (const Group& g : kGroups) {
        // The rounds are fixed because each decode costs a process: five pictures, three decoders
        // and 40 rounds make 600 of them.
        benchmark::RegisterBenchmark(("fresh/" + std::string(g.name)).c_str(), fresh, g)
            ->Arg(seed)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);
    }
    for (const Group& g : kGroups) {
        benchmark::RegisterBenchmark(("viewer/" + std::string(g.name)).c_str(), viewerStarted, g)
            ->Arg(seed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
