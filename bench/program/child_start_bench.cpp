// What a child program costs its caller: starting one that does nothing through runChild and
// waiting for its end, the whole round trip of a process that joins the caller's machine
// (headless) and leaves it. The goal is 5 ms at most.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "console/runtime.h"
#include "host/session.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const char* name : {"SKI_MACHINE_FD", "SKI_SCRIPT", "SKI_AUDIO", "COMSPEC"}) unsetenv(name);
    setenv("SKI_HEADLESS", "1", 1);
    const char* path = std::getenv("PATH");
    setenv("PATH", (std::string(IDLE_CHILD_FOLDER) + ":" + (path ? path : "")).c_str(), 1);

    char* programOnly[] = {argv[0], nullptr};
    return host::runProgram(1, programOnly, [](machine::Machine& machine, const std::string&) {
        console::Runtime rt(machine, "BENCH");
        benchmark::RegisterBenchmark("runChild/idleChild", [&rt](benchmark::State& state) {
            for (auto _ : state) rt.program.runChild("IDLE_CHILD");
        })->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    });
}
