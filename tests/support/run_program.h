// Runs one of the project's programs headless in a folder of its own, as a player's terminal would.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_folder.h"

namespace testsupport {

struct ProgramRun {
    int exitStatus = -1;  // -1 when the program did not exit normally
    std::string standardOutput;
    std::string standardError;
};

// Starts program (a path) in folder with SKI_HEADLESS=1, the given script text (written to
// folder/script.txt; empty for none) and extra environment variables, and waits for its end.
ProgramRun runHeadless(const std::filesystem::path& program, const std::filesystem::path& folder,
                       const std::string& script, const std::map<std::string, std::string>& environment = {},
                       const std::vector<std::string>& arguments = {});

}  // namespace testsupport
