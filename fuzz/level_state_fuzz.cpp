// Fuzzing the game's read of the level state file across a level change: any file gives the
// state or one of the file services' errors (62 at its end, 6 for a number beyond a single, 75
// for a line longer than any string), the file is closed either way, and a state read back
// from what the game wrote is written again to the same bytes.
#include <fstream>
#include <iterator>
#include <string>

#include "console/runtime.h"
#include "fuzz/fuzz_bodies.h"
#include "fuzz/fuzz_support.h"
#include "game/game.h"
#include "tests/support/run_time_errors.h"

namespace fuzz {

namespace {

std::string fileText(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

void levelState(Input input, host::HeadlessSession& pc) {
    writeFile("Leveldat.001", input);
    console::Runtime runtime(pc.machine(), "SKI");
    game::Game g{runtime.console, runtime.files, runtime.program, {}, {}, {}};
    const int error = testsupport::errorNumberOf([&] { game::readLevelState(g); });
    require(error == 0 || error == 62 || error == 6 || error == 75, "a bad level state file is a file error");
    runtime.files.closeAll();
    if (error != 0) return;

    game::writeLevelState(g);
    const std::string written = fileText("Leveldat.001");
    require(testsupport::errorNumberOf([&] { game::readLevelState(g); }) == 0, "what the game wrote reads back");
    game::writeLevelState(g);
    require(fileText("Leveldat.001") == written, "a state read back is written the same again");
}

}  // namespace fuzz
