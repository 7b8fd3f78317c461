// A program of the project for the program-control tests, a caller and a child at once. Its
// command tail is a list of steps separated by ';': it switches modes, draws, moves the cursor,
// plays, waits, starts children through runChild, dies of a signal, and reports what it finds
// on standard output. A "run" step takes the command line up to the next '|' (or the end), so
// that a child's own steps pass through unchanged.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "console/runtime.h"
#include "host/session.h"
#include "machine/music_engine.h"

namespace {

bool screenBlank(const machine::MachineState& pc) {
    if (pc.bios.videoMode == 0x03) {
        for (const auto& row : pc.bios.text)
            for (const machine::TextCell& cell : row)
                if (cell.character != ' ' && cell.character != 0) return false;
        return true;
    }
    for (const auto& plane : pc.vga.planes)
        if (std::any_of(std::begin(plane), std::end(plane), [](std::uint8_t b) { return b != 0; })) return false;
    return true;
}

void report(console::Runtime& rt) {
    const machine::MachineState& pc = rt.console.machine().pc();
    std::printf("report mode %d cursor %d %d screen %s music %s\n", pc.bios.videoMode, rt.console.cursorRow(),
                rt.console.cursorColumn(), screenBlank(pc) ? "blank" : "drawn",
                machine::musicEngineRunning(pc.music) ? "on" : "off");
    std::fflush(stdout);
}

void runStep(console::Runtime& rt, const std::string& step) {
    std::istringstream args(step);
    std::string verb;
    args >> verb;
    machine::Machine& machine = rt.console.machine();
    if (verb == "mode") {
        int mode = 0;
        args >> mode;
        rt.console.setDisplayMode(mode);
    } else if (verb == "box") {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int colour = 0;
        args >> x1 >> y1 >> x2 >> y2 >> colour;
        rt.console.fillBox(x1, y1, x2, y2, colour);
    } else if (verb == "cursor") {
        int row = 0, column = 0;
        args >> row >> column;
        rt.console.setCursor(row, column);
    } else if (verb == "print") {
        std::string word;
        args >> word;
        rt.console.printText(word, false);
    } else if (verb == "wait") {
        std::uint64_t ms = 0;
        args >> ms;
        machine.waitUntil(machine.nowClocks() + ms * machine::kTimerClocksPerSecond / 1000);
    } else if (verb == "key") {
        rt.console.sleepSeconds(0);
        const std::string key = rt.console.readKey();
        std::printf("key %d\n", key.empty() ? -1 : static_cast<unsigned char>(key.back()));
    } else if (verb == "music") {
        std::string tune;
        args >> tune;
        rt.music.playMusic(tune);
    } else if (verb == "log") {
        std::string word;
        args >> word;
        std::ofstream("log.txt", std::ios::app) << word << '\n';
    } else if (verb == "crash") {
        raise(SIGKILL);
    } else if (verb == "report") {
        report(rt);
    } else if (!verb.empty()) {
        std::fprintf(stderr, "control_probe: no step %s\n", verb.c_str());
    }
}

void runSteps(console::Runtime& rt, const std::string& tail) {
    std::size_t at = 0;
    while (at < tail.size()) {
        const std::size_t first = tail.find_first_not_of(' ', at);
        if (first == std::string::npos) break;
        if (tail.compare(first, 4, "run ") == 0) {
            const std::size_t bar = std::min(tail.find('|', first), tail.size());
            std::fflush(stdout);
            rt.program.runChild(tail.substr(first + 4, bar - first - 4));
            at = bar + 1;
            continue;
        }
        const std::size_t end = std::min(tail.find(';', first), tail.size());
        runStep(rt, tail.substr(first, end - first));
        at = end + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    return host::runProgram(argc, argv, [](machine::Machine& machine, const std::string& tail) {
        console::Runtime rt(machine, "PROBE");
        return rt.program.runUnderTrap([&] { runSteps(rt, tail); }, {});
    });
}
