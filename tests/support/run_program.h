// Runs one of the project's programs headless in a folder, as a player's terminal would: in a
// process group of its own, with a time limit if asked, as a user without rights if asked, a
// kill on a condition, and what it left behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_folder.h"

namespace testsupport {

struct ProgramLaunch {
    std::filesystem::path program;  // a path; run with the folder as current directory
    std::filesystem::path folder;
    std::string script;  // SKI_SCRIPT text, written beside the folder; empty: none
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;  // over SKI_HEADLESS=1 and the test's own
    // Killed then, as a hang; none: it runs as long as it runs.
    std::optional<std::chrono::milliseconds> timeLimit = std::chrono::milliseconds(60000);
    bool asUserWithoutRights = false;  // when started by root: as user and group 65534
    // Called now and then while the program runs; returning true kills its whole process group.
    std::function<bool(pid_t)> killWhen;
};

struct ProgramRun {
    bool exited = false;  // ended by itself with an exit status
    int exitStatus = -1;  // -1 when the program did not exit normally
    int signal = 0;       // the signal that ended it, if one did
    bool timedOut = false;  // killed at the time limit: a hang
    bool killed = false;    // killed by killWhen
    bool leftProcesses = false;  // something of its process group still ran after it ended
    long peakMemoryKb = 0;       // the program's own peak resident memory, as last sampled
    int peakDescriptors = 0;     // the most open descriptors seen in the program
    std::vector<std::string> peakDescriptorNames;  // "number target" of each, at that moment
    std::string standardOutput;
    std::string standardError;
};

ProgramRun runProgram(const ProgramLaunch& launch);

// The common case: program in folder with the script given (empty for none), the extra
// environment and arguments, waited for however long it takes.
ProgramRun runHeadless(const std::filesystem::path& program, const std::filesystem::path& folder,
                       const std::string& script, const std::map<std::string, std::string>& environment = {},
                       const std::vector<std::string>& arguments = {});

// A sanitizer's report, or a run-time error report of UBSan, in a program's standard error.
bool hasSanitizerReport(const std::string& standardError);

}  // namespace testsupport
