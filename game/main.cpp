// The game program: arms the error trap and runs from level to level until one of its ends.
#include <cstdio>

#include "console/runtime.h"
#include "game/game.h"
#include "host/session.h"

namespace game {

void playGame(Game& g) {
    g.program.resetProgram(g.s);
    g.s.level = 1;
    g.s.firstRun = 1;
    Next next = Next::levelStart;
    for (;;) {
        switch (next) {
            case Next::levelStart: next = levelStart(g); break;
            case Next::runStart: next = runStart(g); break;
            case Next::tick: next = tick(g); break;
            case Next::gameOver: next = gameOverDialog(g); break;
            case Next::levelEnd: next = endOfLevel(g); break;
        }
    }
}

}  // namespace game

int main(int argc, char** argv) {
    game::Pace pace;
    if (const std::string problem = game::configurePace(pace); !problem.empty()) {
        std::fprintf(stderr, "ski: %s\n", problem.c_str());
        return 1;
    }
    return host::runProgram(argc, argv, [&](machine::Machine& machine, const std::string&) {
        console::Runtime runtime(machine, "SKI");
        game::Game g{runtime.console, runtime.files, runtime.program, pace, {}, {}};
        return runtime.program.runUnderTrap([&] { game::playGame(g); }, [&](const console::RunTimeError& error) {
            std::fprintf(stderr, "ski: %s: %s (%d)\n", g.lastFileName.c_str(),
                         console::runTimeErrorMessage(error.number), error.number);
            g.con.clearScreen();
            g.con.setTextColour(6, {});
            g.con.printText("A DATA FILE IS MISSING", true);
            g.program.resetProgram(g.s);
            g.program.endProgram();
        });
    });
}
