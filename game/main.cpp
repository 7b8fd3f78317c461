// The game program: its pace from the environment, then the game on the session's machine.
#include <cstdio>

#include "console/runtime.h"
#include "game/game.h"
#include "host/session.h"

int main(int argc, char** argv) {
    game::Pace pace;
    if (const std::string problem = game::configurePace(pace); !problem.empty()) {
        std::fprintf(stderr, "ski: %s\n", problem.c_str());
        return 1;
    }
    return host::runProgram(argc, argv, [&](machine::Machine& machine, const std::string&) {
        console::Runtime runtime(machine, "SKI");
        game::Game g{runtime.console, runtime.files, runtime.program, pace, {}, {}};
        return game::runGame(g);
    }, static_cast<std::uint32_t>(pace.ticksPerSecond));
}
