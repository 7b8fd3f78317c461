// The game as a program body, for every way of starting it.
#include "console/runtime.h"
#include "game/game.h"

namespace game {

int runSki(machine::Machine& machine, Pace pace) {
    console::Runtime runtime(machine, "SKI");
    Game g{runtime.console, runtime.files, runtime.program, pace, {}};
    return runGame(g);
}

}  // namespace game
