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

// The game's programs and a fresh folder of its data files, for a run as a user without rights:
// under the system's temporary folder, which every user can reach, while the build tree may lie
// in a folder that only its owner may enter. Removed again with the object.
class GameCopyForEveryone {
public:
    explicit GameCopyForEveryone(const std::string& name);
    ~GameCopyForEveryone();
    GameCopyForEveryone(const GameCopyForEveryone&) = delete;
    GameCopyForEveryone& operator=(const GameCopyForEveryone&) = delete;

    std::filesystem::path folder() const { return base_ / "game"; }
    std::filesystem::path program(const std::string& name) const { return base_ / "programs" / name; }
    // Empty when every user can reach the copy; else why not.
    std::string whyNotReachable() const;

private:
    std::filesystem::path base_;
};

using testsupport::readFile;
void writeText(const std::filesystem::path& path, const std::string& text);

}  // namespace reliability
