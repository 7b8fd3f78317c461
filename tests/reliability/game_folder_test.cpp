// The game folder belongs to one game at a time, and programs never nest without end.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/test_folder.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;
using testsupport::ProgramRun;
using testsupport::gameFile;
using testsupport::readFile;

constexpr const char* kQuitAtTheNamePrompt = "20000 type QUIT\n20100 key Enter\n";

fs::path executableScript(const fs::path& path, const std::string& text) {
    testsupport::writeText(path, "#!/bin/sh\n" + text);
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

ProgramRun playWithInterpreter(const fs::path& folder, const fs::path& interpreter) {
    testsupport::ProgramLaunch launch;
    launch.program = gameFile("ski");
    launch.folder = folder;
    launch.script = kQuitAtTheNamePrompt;
    launch.environment = {{"COMSPEC", interpreter.string()}, {"GAME", gameFile("ski").string()}};
    return testsupport::runProgram(launch);
}

// The second game is started from another terminal, as it were, while the first one waits for
// its first picture; what the folder holds is listed around it.
TEST(OneGameAtATime, ASecondGameSaysSoAndTouchesNothing) {
    const fs::path folder = testsupport::copyGameData(testsupport::freshTestFolder());
    const fs::path out = folder.string() + ".second";
    const fs::path interpreter = executableScript(
        folder.string() + ".interpreter",
        "ls -lA --time-style=full-iso > '" + out.string() + ".before'\n"
        "env -u SKI_MACHINE_FD -u SKI_SCRIPT \"$GAME\" > '" + out.string() + ".out' 2> '" + out.string() + ".err'\n"
        "echo $? > '" + out.string() + ".status'\n"
        "ls -lA --time-style=full-iso > '" + out.string() + ".after'\n");

    const ProgramRun first = playWithInterpreter(folder, interpreter);
    EXPECT_EQ(first.exitStatus, 0) << first.standardError;
    EXPECT_NE(readFile(out.string() + ".status"), "0\n");
    EXPECT_NE(readFile(out.string() + ".out").find("A game is already running in this folder."), std::string::npos)
        << readFile(out.string() + ".out");
    EXPECT_EQ(readFile(out.string() + ".err"), "ski: a game is already running in this folder\n");
    EXPECT_EQ(readFile(out.string() + ".after"), readFile(out.string() + ".before"));

    // Once the first game has ended, the folder is free again.
    testsupport::ProgramLaunch again;
    again.program = gameFile("ski");
    again.folder = folder;
    again.script = kQuitAtTheNamePrompt;
    const ProgramRun next = testsupport::runProgram(again);
    EXPECT_EQ(next.exitStatus, 0) << next.standardError;
}

// COMSPEC naming the game makes every picture start another game. The interpreter notes how
// deep it is and gives up by itself far beyond any sensible depth, so that a game without a
// limit shows up here instead of filling the process table.
TEST(ProgramNesting, ProgramsStartingThemselvesStopAtASmallDepth) {
    const fs::path folder = testsupport::copyGameData(testsupport::freshTestFolder());
    const fs::path depths = folder.string() + ".depths";
    const fs::path interpreter = executableScript(
        folder.string() + ".interpreter",
        "DEPTH=$((${DEPTH:-0} + 1)); export DEPTH\n"
        "echo $DEPTH >> '" + depths.string() + "'\n"
        "[ $DEPTH -gt 20 ] && exit 1\n"
        "[ $(wc -l < '" + depths.string() + "') -gt 200 ] && exit 1\n"
        "exec \"$GAME\"\n");

    const ProgramRun run = playWithInterpreter(folder, interpreter);
    EXPECT_FALSE(run.timedOut);
    EXPECT_FALSE(run.leftProcesses);
    int deepest = 0;
    const std::string noted = readFile(depths);
    for (std::size_t at = 0; at < noted.size(); at = noted.find('\n', at) + 1)
        deepest = std::max(deepest, std::stoi(noted.substr(at)));
    EXPECT_GE(deepest, 1);
    EXPECT_LE(deepest, 4) << "programs nested " << deepest << " deep";
}

}  // namespace
}  // namespace reliability
