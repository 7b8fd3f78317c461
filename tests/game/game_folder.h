// A folder to play in: the game's data files, a records file of the test's choosing, and a
// command interpreter that notes every child program the game starts.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace gametest {

namespace fs = std::filesystem;

// The records file's six lines, each with its line end, in the order the game writes them.
struct Records {
    std::string highScore;
    std::string highScoreName;
    std::string longestTime;
    std::string longestTimeName;
    std::string highLevelName;
    std::string highLevel;
};

std::string recordsFileText(const Records& records);

enum class Viewers { notRun, run };

// A fresh folder named after the running test with the game's data files, the records given,
// and a command interpreter (see interpreterEnvironment).
fs::path gameFolder(const Records& records);

// The environment that makes the game start its children through the folder's interpreter. It
// appends each command line to "children.txt" and copies the records file and the level state
// file as they stand at that moment to "childN.records" and "childN.leveldat" (N counts from 1).
// A file "childN.remove" names a data file to delete just before child N runs. With
// Viewers::run it then runs the viewer of the game folder that the command names.
std::map<std::string, std::string> interpreterEnvironment(const fs::path& folder, Viewers viewers);

// The command lines noted so far, in order.
std::vector<std::string> childCommands(const fs::path& folder);

using testsupport::readFile;

// The real game program of the game folder, headless, in folder, with the script given and its
// children started through the folder's interpreter.
testsupport::ProgramRun runSki(const fs::path& folder, const std::string& script, Viewers viewers = Viewers::notRun,
                               const std::map<std::string, std::string>& moreEnvironment = {});

}  // namespace gametest
