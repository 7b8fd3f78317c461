// A small program of a session for the host's tests. Its command tail is a list of steps
// separated by ';', run in order: it waits, reads keys, draws, beeps, plays tones, looks at the
// libraries it has mapped and starts children of itself, printing what it sees on standard
// output.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/session.h"
#include "machine/bios.h"
#include "machine/keyboard.h"
#include "machine/timer.h"
#include "machine/vga.h"

extern char** environ;

namespace {

constexpr int kMode13Pixels = 320 * 200;

std::uint64_t clocksOfMs(std::uint64_t ms) { return ms * machine::kTimerClocksPerSecond / 1000; }

void printKeys(machine::MachineState& pc) {
    while (const std::optional<machine::Key> key = machine::popKey(pc.keyboard))
        std::printf("key %d %d\n", key->character, key->scanCode);
}

// Whether this process has the display library SDL mapped.
bool sdlMapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libSDL2") != std::string::npos) return true;
    return false;
}

void startChild(machine::Machine& machine, const std::string& tail) {
    std::fflush(stdout);
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return;
    std::string tailText = tail;
    char* argv[] = {self, tailText.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0) return;
    const int status = machine.waitForChild(pid);
    if (WIFSIGNALED(status)) {
        std::printf("child killed by signal %d\n", WTERMSIG(status));
    } else {
        std::printf("child exited %d\n", WEXITSTATUS(status));
    }
    std::printf("after child now %llu\n", static_cast<unsigned long long>(machine.nowClocks()));
}

// Runs one step; returns false when the program should end with status.
bool runStep(machine::Machine& machine, const std::string& verb, std::istringstream& args, const std::string& tail,
             const std::string& rest, int& status) {
    machine::MachineState& pc = machine.pc();
    if (verb == "tail") {
        std::printf("tail [%s]\n", tail.c_str());
    } else if (verb == "print") {
        std::string word;
        args >> word;
        std::printf("%s\n", word.c_str());
    } else if (verb == "now") {
        std::printf("now %llu\n", static_cast<unsigned long long>(machine.nowClocks()));
    } else if (verb == "wait") {
        std::uint64_t ms = 0;
        args >> ms;
        machine.waitUntil(machine.nowClocks() + clocksOfMs(ms));
    } else if (verb == "key") {
        // A key typed before the step began counts too: a test cannot know when that was.
        while (!machine::keyWaiting(pc.keyboard)) machine.waitForKeyUntil(machine::kForever);
        printKeys(pc);
    } else if (verb == "heldfor") {
        // Once a key is held: until it has been down that long, then the keys it typed.
        std::uint64_t ms = 0;
        args >> ms;
        while (!pc.keyboard.keyHeld) machine.waitUntil(machine.nowClocks() + clocksOfMs(5));
        machine.waitUntil(pc.keyboard.heldSinceClocks + clocksOfMs(ms));
        printKeys(pc);
    } else if (verb == "released") {
        while (pc.keyboard.keyHeld) machine.waitUntil(machine.nowClocks() + clocksOfMs(5));
        std::printf("let go\n");
    } else if (verb == "poll") {
        while (!machine::keyWaiting(pc.keyboard)) machine.idleAfterEmptyPoll();
        printKeys(pc);
    } else if (verb == "busy") {
        // Computes for longer than the machine time it lets pass, until a key comes: a program
        // that runs behind real time.
        while (!machine::keyWaiting(pc.keyboard)) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
            while (std::chrono::steady_clock::now() < until) {
            }
            machine.noteDisplayWrite();
            machine.waitUntil(machine.nowClocks() + clocksOfMs(1));
        }
        printKeys(pc);
    } else if (verb == "text") {
        std::string word;
        args >> word;
        for (std::size_t i = 0; i < word.size(); ++i)
            pc.bios.text[0][i].character = static_cast<std::uint8_t>(word[i] == '_' ? 0xC4 : word[i]);
        machine.noteDisplayWrite();
    } else if (verb == "mode13") {
        machine::biosSetMode(pc, 0x13);
        machine.noteDisplayWrite();
    } else if (verb == "pixel") {
        int x = 0, y = 0, colour = 0;
        args >> x >> y >> colour;
        machine::videoWrite(pc.vga, static_cast<std::uint32_t>(y * 320 + x), static_cast<std::uint8_t>(colour));
        machine.noteDisplayWrite();
    } else if (verb == "fill") {
        int colour = 0;
        args >> colour;
        for (int i = 0; i < kMode13Pixels; ++i)
            machine::videoWrite(pc.vga, static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(colour));
        machine.noteDisplayWrite();
    } else if (verb == "tone") {
        unsigned divisor = 0;
        std::uint64_t ms = 0;
        args >> divisor >> ms;
        machine::timerPortWrite(pc.timer, 0x43, 0xB6);
        machine::timerPortWrite(pc.timer, 0x42, static_cast<std::uint8_t>(divisor & 0xFF));
        machine::timerPortWrite(pc.timer, 0x42, static_cast<std::uint8_t>(divisor >> 8));
        machine::timerPortWrite(pc.timer, 0x61, static_cast<std::uint8_t>(machine::timerPortRead(pc.timer, 0x61) | 0x03));
        machine.waitUntil(machine.nowClocks() + clocksOfMs(ms));
        machine::timerPortWrite(pc.timer, 0x61, static_cast<std::uint8_t>(machine::timerPortRead(pc.timer, 0x61) & ~0x03));
    } else if (verb == "libraries") {
        std::printf("sdl %s\n", sdlMapped() ? "mapped" : "not mapped");
    } else if (verb == "bell") {
        std::printf("bell until %llu\n", static_cast<unsigned long long>(pc.timer.bellEndsAtClocks));
    } else if (verb == "child") {
        startChild(machine, rest);
        return false;
    } else if (verb == "crash") {
        std::fflush(stdout);
        raise(SIGKILL);
    } else {
        std::printf("unknown step %s\n", verb.c_str());
        status = 99;
        return false;
    }
    std::fflush(stdout);
    return true;
}

int runSteps(machine::Machine& machine, const std::string& tail) {
    int status = 0;
    std::size_t at = 0;
    while (at < tail.size()) {
        const std::size_t end = std::min(tail.find(';', at), tail.size());
        std::istringstream args(tail.substr(at, end - at));
        std::string verb;
        args >> verb;
        // A child gets everything after "child " as its tail, blanks and further steps included.
        std::string rest;
        if (verb == "child") rest = tail.substr(std::min(tail.find("child", at) + 6, tail.size()));
        if (!verb.empty() && !runStep(machine, verb, args, tail, rest, status)) break;
        at = end + 1;
    }
    std::fflush(stdout);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    return host::runProgram(argc, argv, [](machine::Machine& machine, const std::string& tail) {
        return runSteps(machine, tail);
    });
}
