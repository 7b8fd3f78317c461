// The game program: its pace from the environment, then the game on the session's machine.
#include <cstdio>

#include "game/game.h"
#include "host/session.h"

int main(int argc, char** argv) {
    game::Pace pace;
    if (const std::string problem = game::configurePace(pace); !problem.empty()) {
        std::fprintf(stderr, "ski: %s\n", problem.c_str());
        return 1;
    }
    return host::runProgram(
        argc, argv, [&](machine::Machine& machine, const std::string&) { return game::runSki(machine, pace); },
        static_cast<std::uint32_t>(pace.ticksPerSecond));
}
