// Runs the game or a viewer headless in a folder, as the reliability tests and the soak need
// it: in a process group of its own, with a time limit, as a user without rights if asked, a
// kill on a condition, and what it left behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace reliability {

struct GameLaunch {
    std::filesystem::path program;             // a path; run with the folder as current directory
    std::filesystem::path folder;
    std::string script;                        // SKI_SCRIPT text, written beside the folder; empty: none
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;  // added to SKI_HEADLESS=1
    std::chrono::milliseconds timeLimit{60000};
    bool asUserWithoutRights = false;          // when started by root: as user and group 65534
    // Called now and then while the game runs; returning true kills its whole process group.
    std::function<bool(pid_t)> killWhen;
};

struct GameOutcome {
    bool exited = false;  // ended by itself with an exit status
    int exitStatus = -1;
    int signal = 0;        // the signal that ended it, if one did
    bool timedOut = false;  // killed at the time limit: a hang
    bool killed = false;    // killed by killWhen
    bool leftProcesses = false;  // something of its process group still ran after it ended
    long peakMemoryKb = 0;  // the game process's own peak resident memory, as last sampled
    int peakDescriptors = 0;  // the most open descriptors seen in the game process
    std::vector<std::string> peakDescriptorNames;  // "number target" of each, at that moment
    std::string standardOutput;
    std::string standardError;
};

GameOutcome runGame(const GameLaunch& launch);

// A sanitizer's report, or a run-time error report of UBSan, in a program's standard error.
bool hasSanitizerReport(const std::string& standardError);

// The game folder's programs and data files.
std::filesystem::path gameFolder();
std::filesystem::path gameProgram(const std::string& name);
// A fresh folder under the test binary's folder holding copies of every data file.
std::filesystem::path freshGameCopy(const std::string& name);

using testsupport::readFile;
void writeText(const std::filesystem::path& path, const std::string& text);

}  // namespace reliability
