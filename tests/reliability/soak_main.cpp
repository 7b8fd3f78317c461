// The soak as a command: frost_soak [--seconds N] [--games N] [--jobs N] [--seed N] [--folder DIR].
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/reliability/soak.h"

// Turns option and value pairs into soak options, runs the soak and prints its summary. Progress
// and usage go to standard error, so standard output holds the summary alone. The exit status is 0
// when no game had a problem, 1 when one did, and 2 for a wrong command line.
int main(int argc, char** argv) {
    reliability::SoakOptions options;
    options.folder = std::filesystem::temp_directory_path() / "frost-soak";
    options.levelOneScript = std::filesystem::path(FROST_SOURCE_DIR) / "tests/reliability/level_one.script";
    // An option without a value ends the loop unread; the check on argc below catches it.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--seconds") options.duration = std::chrono::seconds(std::atoll(value));
        else if (option == "--games") options.games = std::atoi(value);
        else if (option == "--jobs") options.jobs = std::atoi(value);
        else if (option == "--seed") options.seed = std::strtoull(value, nullptr, 10);
        else if (option == "--folder") options.folder = value;
        else {
            std::fprintf(stderr, "frost_soak: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    // With the program's name, complete pairs make argc odd. A soak with neither limit would never
    // end. Text that atoi cannot read gives 0, which --jobs refuses.
    if (argc % 2 == 0 || (options.games <= 0 && options.duration.count() <= 0) || options.jobs < 1) {
        std::fprintf(stderr, "usage: frost_soak [--seconds N] [--games N] [--jobs N] [--seed N] [--folder DIR]\n"
                             "(at least one of --seconds and --games)\n");
        return 2;
    }
    const reliability::SoakReport report = reliability::runSoak(options, [](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
    });
    std::printf("%s", reliability::describe(report).c_str());
    return report.problems.empty() ? 0 : 1;
}
