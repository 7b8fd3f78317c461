// Playing the soak's games, checking each one, and summing them up.
#include "tests/reliability/soak.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "console/files.h"
#include "tests/reliability/records_file.h"
#include "tests/support/run_program.h"

namespace reliability {

namespace fs = std::filesystem;

namespace {

// A game process holds its standard streams, the machine it shares with its viewers, and
// now and then one open file; more than this would be a descriptor left open.
constexpr int kMostDescriptors = 16;
// A run still going after this long comes back as timed out, and playOne reports it as hung.
constexpr auto kGameTimeLimit = std::chrono::minutes(5);

// A weight is a share of the table's sum, not a percentage, so one row can change without the
// others being rebalanced.
struct WeightedKey {
    const char* name;
    int weight;
};

// Mostly steering, with every key the dialogs answer to and some they do not.
constexpr WeightedKey kKeys[] = {
    {"Left", 25}, {"Right", 25}, {"Up", 8}, {"Down", 4}, {"p", 3}, {"Enter", 6}, {"Esc", 3}, {"y", 4}, {"n", 4},
    {"Y", 2},     {"N", 2},      {"K", 2},  {"M", 2},    {"H", 1}, {"P", 1},     {"Space", 2}, {"7", 1}, {"F1", 1},
};

// The empty entry stands for Enter pressed alone. randomGameScript compares against the text "Ed,
// Fa", so that entry and the comparison must change together.
const char* const kNames[] = {"Ann", "  Bo  ", "\"Cy, Di\"", "Ed, Fa", "", "quit",
                              "Gunnhild Ottesdatter Aasen-Lindqvist", "x"};

// Draws a number below the sum of the weights and walks the table, taking off each weight it
// passes. The weights add up to 96: a draw of 52 passes Left (27 remain) and Right (2 remain) and
// stops at Up, whose weight is 8.
std::string pickKey(std::mt19937_64& random) {
    int total = 0;
    for (const WeightedKey& key : kKeys) total += key.weight;
    int pick = std::uniform_int_distribution<int>(0, total - 1)(random);
    for (const WeightedKey& key : kKeys) {
        if (pick < key.weight) return key.name;
        pick -= key.weight;
    }
    return "Left";
}

// Looks only at the folder itself, not below it. playOne asks once the game has ended, since a
// save in progress has such a file of its own.
bool hasScratchFiles(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (console::FileTable::isScratchFileName(entry.path().filename().string())) return true;
    return false;
}

struct GameResult {
    std::string problem;  // empty when the game kept every promise
    std::uint64_t machineMs = 0;  // how long the game's script runs
    long peakMemoryKb = 0;
    int descriptors = 0;
    bool changedLevel = false;
};

// Plays the seed's script once and judges the run afterwards. It takes no lock, so games may
// overlap as long as each job passes a folder of its own.
GameResult playOne(const fs::path& folder, std::uint64_t seed, const std::string& levelOneScript) {
    testsupport::ProgramLaunch launch;
    launch.program = testsupport::gameFile("ski");
    launch.folder = folder;
    std::string tickRate;
    launch.script = randomGameScript(seed, levelOneScript, tickRate);
    // The search starts before the final newline, so it finds the one that ends the line before.
    // With a last line of "45100 quit", stoull then reads 45100 and stops at the blank.
    const std::size_t lastLine = launch.script.rfind('\n', launch.script.size() - 2);
    const std::uint64_t machineMs = std::stoull(launch.script.substr(lastLine + 1));
    // A small quarantine, so that a sanitizer build's memory shows what the game itself holds.
    launch.environment = {{"SKI_TICK_RATE", tickRate},
                          {"ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1:quarantine_size_mb=4"}};
    launch.timeLimit = kGameTimeLimit;
    // The folder is used again from game to game; a file left from an earlier one would count as a
    // level change here.
    fs::remove(folder / "Leveldat.001");
    // The level state file lives while a level change shows its picture: seen, one happened.
    GameResult result;
    result.machineMs = machineMs;
    // The hook only watches: it returns false each time, so it never asks for a kill. Once the
    // file has been seen the answer stays true, though the game deletes the file again.
    launch.killWhen = [&](pid_t) {
        if (!result.changedLevel) result.changedLevel = fs::exists(folder / "Leveldat.001");
        return false;
    };
    const testsupport::ProgramRun run = testsupport::runProgram(launch);

    result.peakMemoryKb = run.peakMemoryKb;
    result.descriptors = run.peakDescriptors;
    // Each broken promise adds its own piece, so one game can report several at once. An empty
    // text at the end means the game passed.
    std::ostringstream problem;
    if (run.timedOut) problem << "hung; ";
    if (run.signal != 0) problem << "ended by signal " << run.signal << "; ";
    if (run.exited && run.exitStatus != 0) problem << "exit status " << run.exitStatus << "; ";
    if (testsupport::hasSanitizerReport(run.standardError)) problem << "sanitizer report; ";
    else if (!run.standardError.empty()) problem << "said on standard error: " << run.standardError.substr(0, 200) << "; ";
    if (run.leftProcesses) problem << "left a process running; ";
    if (run.peakDescriptors > kMostDescriptors) {
        problem << run.peakDescriptors << " descriptors open:";
        for (const std::string& open : run.peakDescriptorNames) problem << " [" << open << "]";
        problem << "; ";
    }
    if (!isWholeRecordsFile(testsupport::readFile(folder / "SKAvrn.002"))) problem << "records file damaged; ";
    if (hasScratchFiles(folder)) problem << "a save's scratch file left; ";
    if (!problem.str().empty()) result.problem = "game " + std::to_string(seed) + ": " + problem.str();
    return result;
}

struct GamePeak {
    std::uint64_t machineMs = 0;
    long peakMemoryKb = 0;
};

// Works on a copy, because nth_element reorders its input and the caller's games must stay sorted
// by length. An even count gives the upper of the two middle values: 10, 20, 30, 40 gives 30. An
// empty range gives 0.
long medianPeak(std::vector<GamePeak>::const_iterator from, std::vector<GamePeak>::const_iterator to) {
    std::vector<long> peaks;
    for (auto game = from; game != to; ++game) peaks.push_back(game->peakMemoryKb);
    if (peaks.empty()) return 0;
    std::nth_element(peaks.begin(), peaks.begin() + static_cast<std::ptrdiff_t>(peaks.size() / 2), peaks.end());
    return peaks[peaks.size() / 2];
}

}  // namespace

// Draws everything from one generator in a fixed order, so the same seed and level script give the
// same game again. Adding or moving a draw changes the games that follow from every seed. The tick
// rate goes back through the reference, since it is passed to the game by its environment and not
// by the script.
std::string randomGameScript(std::uint64_t seed, const std::string& levelOneScript, std::string& tickRate) {
    std::mt19937_64 random(seed);
    std::ostringstream script;
    script << "# soak game " << seed << "\n";
    const bool passLevelOne = seed % 4 == 0 && !levelOneScript.empty();
    std::uint64_t atMs = 0;
    if (passLevelOne) {
        // Its keys hold at the game's usual pace; the quit at its end is left out.
        tickRate = "20";
        std::istringstream lines(levelOneScript);
        for (std::string line; std::getline(lines, line);) {
            // Comments and blank lines have no time for stoull to read. Dropping the Esc and y
            // lines keeps the game from quitting, and atMs ends at the time of the last line kept.
            if (line.empty() || line[0] == '#' || line.find("Esc") != std::string::npos || line.find(" y") != std::string::npos)
                continue;
            script << line << "\n";
            atMs = std::stoull(line);
        }
        atMs += 60000;  // past the level change into level 2
    } else {
        // "20" stands twice among the five, so it is drawn two times in five.
        constexpr const char* kRates[] = {"20", "20", "50", "200", "1000"};
        tickRate = kRates[std::uniform_int_distribution<int>(0, 4)(random)];
        atMs = std::uniform_int_distribution<std::uint64_t>(0, 25000)(random);
        // A name readLine refuses, an empty one, or QUIT, and then one it takes.
        for (int tries = 0; tries < 3; ++tries) {
            const char* name = kNames[std::uniform_int_distribution<std::size_t>(0, std::size(kNames) - 1)(random)];
            if (*name != '\0') script << atMs << " type " << name << "\n";
            // The time moves on before it is written: a name typed at 1000 is followed by Enter at
            // 1200.
            script << (atMs += 200) << " key Enter\n";
            // Only "Ed, Fa" and the empty name lead to another try, 500 ms later; after three
            // tries the random keys start regardless.
            if (std::string_view(name) != "Ed, Fa" && *name != '\0') break;
            atMs += 500;
        }
    }
    const std::uint64_t endMs = atMs + std::uniform_int_distribution<std::uint64_t>(5000, 120000)(random);
    while (atMs < endMs) {
        // The time is checked before the step, so the last key can fall up to 1499 ms after endMs.
        atMs += std::uniform_int_distribution<std::uint64_t>(20, 1500)(random);
        script << atMs << " key " << pickKey(random) << "\n";
    }
    // This must stay the last line: playOne reads the length of the game from its time.
    script << atMs + 100 << " quit\n";
    return script.str();
}

SoakReport runSoak(const SoakOptions& options, const std::function<void(const std::string&)>& progress) {
    const auto start = std::chrono::steady_clock::now();
    // The counter hands out game numbers without the lock; the mutex below guards report and peaks
    // while the jobs run.
    std::atomic<int> started{0};
    std::mutex lock;
    SoakReport report;
    std::vector<GamePeak> peaks;
    const std::string levelOne =
        options.levelOneScript.empty() ? std::string() : testsupport::readFile(options.levelOneScript);

    auto worker = [&](int job) {
        // A job's games share one folder, so the records file carries from game to game.
        const fs::path folder = options.folder / ("job-" + std::to_string(job));
        // Whatever an earlier soak left in this job's folder is lost, so that the first game
        // starts from fresh game data.
        fs::remove_all(folder);
        fs::create_directories(folder);
        testsupport::copyGameData(folder);
        for (;;) {
            // Checked only between games: one already started is played to its end, so a soak can
            // outlast its duration.
            if (options.duration.count() > 0 && std::chrono::steady_clock::now() - start > options.duration) return;
            // Each job takes one number too many before it stops: with 50 games, 4 jobs and no
            // time limit the counter ends at 54, while report.games ends at 50.
            const int index = started++;
            if (options.games > 0 && index >= options.games) return;
            const GameResult result = playOne(folder, options.seed + static_cast<std::uint64_t>(index), levelOne);
            // Taken only after the game has been played, so games run side by side. Progress is
            // called with the lock held, so its calls never overlap, but a slow one holds up the
            // other jobs.
            const std::lock_guard<std::mutex> hold(lock);
            ++report.games;
            if (result.changedLevel) ++report.levelChanges;
            peaks.push_back({result.machineMs, result.peakMemoryKb});
            report.mostDescriptors = std::max(report.mostDescriptors, result.descriptors);
            if (!result.problem.empty()) {
                report.problems.push_back(result.problem);
                progress(result.problem);
            }
            if (report.games % 100 == 0) progress(std::to_string(report.games) + " games");
        }
    };
    std::vector<std::thread> jobs;
    for (int job = 0; job < options.jobs; ++job) jobs.emplace_back(worker, job);
    // The workers refer to this function's locals, so they must all end before it returns; after
    // this, report and peaks are read without the lock.
    for (std::thread& job : jobs) job.join();

    report.took = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    // Without a finished game the figures stay 0, and minmax_element has no end iterator to be
    // dereferenced.
    if (!peaks.empty()) {
        // Memory that grew with play would show in the longest games.
        std::sort(peaks.begin(), peaks.end(), [](const GamePeak& a, const GamePeak& b) { return a.machineMs < b.machineMs; });
        // At least one game, so that few games still give a figure: 50 games give 10, 3 give 1.
        const auto fifth = static_cast<std::ptrdiff_t>(std::max<std::size_t>(1, peaks.size() / 5));
        report.shortestGamesPeakMemoryKb = medianPeak(peaks.begin(), peaks.begin() + fifth);
        report.longestGamesPeakMemoryKb = medianPeak(peaks.end() - fifth, peaks.end());
        report.medianPeakMemoryKb = medianPeak(peaks.begin(), peaks.end());
        const auto [least, most] = std::minmax_element(peaks.begin(), peaks.end(), [](const GamePeak& a, const GamePeak& b) {
            return a.peakMemoryKb < b.peakMemoryKb;
        });
        report.leastPeakMemoryKb = least->peakMemoryKb;
        report.mostPeakMemoryKb = most->peakMemoryKb;
    }
    return report;
}

std::string describe(const SoakReport& report) {
    std::ostringstream text;
    text << report.games << " games in " << report.took.count() << " s, " << report.levelChanges
         << " of them through a level change; " << report.problems.size() << " with a problem\n"
         << "peak memory per game: least " << report.leastPeakMemoryKb << " KiB, median " << report.medianPeakMemoryKb
         << " KiB, most " << report.mostPeakMemoryKb << " KiB; median of the shortest fifth of the games "
         << report.shortestGamesPeakMemoryKb << " KiB, of the longest fifth " << report.longestGamesPeakMemoryKb << " KiB\n"
         << "most descriptors open in a game: " << report.mostDescriptors << "\n";
    // The problems come last, one indented line each, in the order the games ended.
    for (const std::string& problem : report.problems) text << "  " << problem << "\n";
    return text.str();
}

}  // namespace reliability
