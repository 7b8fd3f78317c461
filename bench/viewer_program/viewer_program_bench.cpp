// A picture call's cost in wall time, whole processes, headless: a viewer started with a
// 320x200 picture, from its start until its tune begins (the script ends the session at the
// first wait, which is the tune's). Alone as from a terminal, and started by a caller as the
// game starts it; the caller alone, with nothing to start, is what that run costs beyond it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPicture = "LEVEL.001";  // one of the game's 320x200 pictures

fs::path pictureFolder(const std::string& name) {
    const fs::path folder = testsupport::freshFolder("viewer_" + name);
    fs::copy_file(fs::path(FROST_GAME_DIR) / kPicture, folder / kPicture);
    return folder;
}

std::map<std::string, std::string> withGameFolderOnPath() {
    const char* path = std::getenv("PATH");
    return {{"PATH", std::string(FROST_GAME_DIR) + ":" + (path ? path : "")}};
}

void runUntilFirstWait(benchmark::State& state, const fs::path& program, const fs::path& folder,
                       const std::map<std::string, std::string>& environment,
                       const std::vector<std::string>& arguments, const std::string& screenAtTheWait) {
    // Once untimed: the screen must show what it should when the first wait comes.
    const testsupport::ProgramRun check =
        testsupport::runHeadless(program, folder, "0 text screen.txt\n0 quit\n", environment, arguments);
    if (check.exitStatus != 0 || testsupport::readFile(folder / "screen.txt") != screenAtTheWait) {
        state.SkipWithError("the screen is not what it should be at the first wait");
        return;
    }
    for (auto _ : state) {
        const testsupport::ProgramRun run =
            testsupport::runHeadless(program, folder, "0 quit\n", environment, arguments);
        if (run.exitStatus != 0) {
            state.SkipWithError("the run failed");
            return;
        }
    }
}

void viewerFromATerminal(benchmark::State& state) {
    runUntilFirstWait(state, fs::path(FROST_GAME_DIR) / "tlvkop", pictureFolder("bench_terminal"), {}, {kPicture},
                      "graphics 13\n");
}

void viewerStartedAsTheGameDoes(benchmark::State& state) {
    runUntilFirstWait(state, VIEWER_CALLER, pictureFolder("bench_caller"), withGameFolderOnPath(),
                      {"TLVKOP", kPicture}, "graphics 13\n");
}

void callerWithNothingToStart(benchmark::State& state) {
    runUntilFirstWait(state, VIEWER_CALLER, pictureFolder("bench_caller_alone"), withGameFolderOnPath(), {},
                      "graphics 9\n");
}

BENCHMARK(viewerFromATerminal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(viewerStartedAsTheGameDoes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(callerWithNothingToStart)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
