/*
 * Prepares a folder for the game and starts the real program in it, with a shell script as its
 * command interpreter. gameFolder writes the script, interpreterEnvironment points COMSPEC at it,
 * and runSki joins that environment to a headless run. The script logs children to children.txt,
 * which childCommands reads back.
 */
#include "tests/game/game_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace gametest {

namespace {

// "$1" is /C and "$2" the command line, as the game hands them to its interpreter.
constexpr const char* kInterpreter = R"sh(#!/bin/sh
printf '%s\n' "$2" >> children.txt
n=$(wc -l < children.txt)
[ -f SKAvrn.002 ] && cp SKAvrn.002 "child$n.records"
[ -f Leveldat.001 ] && cp Leveldat.001 "child$n.leveldat"
[ -f "child$n.remove" ] && rm -f "$(cat "child$n.remove")"
[ -n "$FROST_VIEWERS" ] || exit 0
set -- $2
exec "$FROST_VIEWERS/$(printf %s "$1" | tr A-Z a-z)" "$2"
)sh";

}  // namespace

// The level's name comes before its number, the reverse of the score and time pairs. Values go in
// untouched, so the caller supplies any padding, as in " 60 ".
std::string recordsFileText(const Records& r) {
    std::string text;
    for (const std::string* line : {&r.highScore, &r.highScoreName, &r.longestTime, &r.longestTimeName,
                                    &r.highLevelName, &r.highLevel})
        text += *line + "\r\n";
    return text;
}

fs::path gameFolder(const Records& records) {
    const fs::path folder = testsupport::freshTestFolder();
    testsupport::copyGameData(folder);
    std::ofstream(folder / "SKAvrn.002", std::ios::binary) << recordsFileText(records);
    const fs::path interpreter = folder / "interpreter.sh";
    std::ofstream(interpreter, std::ios::binary) << kInterpreter;
    // Without the execute bit the script could not be started as a program.
    fs::permissions(interpreter, fs::perms::owner_all);
    return folder;
}

std::map<std::string, std::string> interpreterEnvironment(const fs::path& folder, Viewers viewers) {
    std::map<std::string, std::string> environment{{"COMSPEC", (folder / "interpreter.sh").string()}};
    // Empty makes the script exit with 0 once it has noted the child.
    environment["FROST_VIEWERS"] = viewers == Viewers::run ? FROST_GAME_DIR : "";
    return environment;
}

// Entry N-1 belongs to childN.records; without a children.txt the list is empty.
std::vector<std::string> childCommands(const fs::path& folder) {
    std::vector<std::string> commands;
    std::ifstream in(folder / "children.txt");
    for (std::string line; std::getline(in, line);) commands.push_back(line);
    return commands;
}

testsupport::ProgramRun runSki(const fs::path& folder, const std::string& script, Viewers viewers,
                               const std::map<std::string, std::string>& moreEnvironment) {
    std::map<std::string, std::string> environment = interpreterEnvironment(folder, viewers);
    // Applied last, so a caller's value replaces COMSPEC or FROST_VIEWERS.
    for (const auto& [name, value] : moreEnvironment) environment[name] = value;
    return testsupport::runHeadless(fs::path(FROST_GAME_DIR) / "ski", folder, script, environment);
}

}  // namespace gametest
