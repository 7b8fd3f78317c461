// Fuzzing the game's read of the level state file across a level change: any file gives the
// state or one of the file services' errors (62 at its end, 6 for a number beyond a single, 75
// for a line longer than any string), the file is closed either way, and what the game writes
// reads back: every name as it was, every number as its seven digits give it.
#include <cmath>
#include <fstream>
#include <string>

#include "console/runtime.h"
#include "fuzz/fuzz_bodies.h"
#include "fuzz/fuzz_support.h"
#include "game/game.h"
#include "tests/support/run_time_errors.h"

namespace fuzz {

namespace {

// A number is written with seven significant digits, so it may read back as a neighbour.
bool closeEnough(float written, float read) {
    return std::fabs(static_cast<double>(read) - written) <= std::fabs(static_cast<double>(written)) * 1e-6;
}

// A line of a text file, counted from 1, without its line end.
std::string lineOf(const std::string& fileName, int number) {
    std::ifstream in(fileName, std::ios::binary);
    std::string line;
    for (int n = 0; n < number; ++n) std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

void levelState(Input input, host::HeadlessSession& pc) {
    writeFile("Leveldat.001", input);
    console::Runtime runtime(pc.machine(), "SKI");
    game::Game g{runtime.console, runtime.files, runtime.program, {}, {}};
    const int error = testsupport::errorNumberOf([&] { game::readLevelState(g); });
    require(error == 0 || error == 62 || error == 6 || error == 75, "a bad level state file is a file error");
    runtime.files.closeAll();
    if (error != 0) return;

    const game::GameState first = g.s;
    game::writeLevelState(g);
    require(lineOf("Leveldat.001", 8) == " 0 ", "the eighth line, reserved, is written as 0 whatever was read");
    require(testsupport::errorNumberOf([&] { game::readLevelState(g); }) == 0, "what the game wrote reads back");
    const game::GameState& second = g.s;
    for (const auto number : {&game::GameState::level, &game::GameState::score, &game::GameState::elapsedTime,
                              &game::GameState::tries, &game::GameState::longestTime, &game::GameState::highScore})
        require(closeEnough(first.*number, second.*number), "a number reads back as it was written");
    for (const auto name : {&game::GameState::playerName, &game::GameState::longestTimeName,
                            &game::GameState::highLevelName, &game::GameState::highScoreName})
        require(first.*name == second.*name, "a name reads back unchanged");
}

}  // namespace fuzz
