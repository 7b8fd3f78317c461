// The soak: many whole games headless with random but seeded keys, several at once, each
// checked as it ends (no crash, hang, sanitizer report, stray process or descriptor, records
// file whole) and their peak memory kept to show it stays flat.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace reliability {

struct SoakOptions {
    int jobs = 4;
    int games = 0;                     // stop after this many (0: no limit)
    std::chrono::seconds duration{0};  // stop starting games after this long (0: no limit)
    std::uint64_t seed = 1;
    std::filesystem::path folder;      // one game folder a job is made below it
    std::filesystem::path levelOneScript;  // keys that pass level 1, for a share of the games
};

struct SoakReport {
    int games = 0;
    int levelChanges = 0;  // games that wrote the level state file
    std::vector<std::string> problems;  // one line for each game that broke a promise
    long leastPeakMemoryKb = 0;
    long mostPeakMemoryKb = 0;
    long medianPeakMemoryKb = 0;
    long shortestGamesPeakMemoryKb = 0;  // the median of the fifth of the games with the least play
    long longestGamesPeakMemoryKb = 0;   // and of the fifth with the most
    int mostDescriptors = 0;
    std::chrono::seconds took{0};
};

// The SKI_SCRIPT of one random game: a name (now and then one that readLine refuses), keys at
// random moments, then quit; every fourth game first passes level 1 with the planned keys.
std::string randomGameScript(std::uint64_t seed, const std::string& levelOneScript, std::string& tickRate);

SoakReport runSoak(const SoakOptions& options, const std::function<void(const std::string&)>& progress);

std::string describe(const SoakReport& report);

}  // namespace reliability
