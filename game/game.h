// What every step of the game works on: its variables, the run-time services and the pace.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/files.h"
#include "console/program_control.h"
#include "game/game_state.h"
#include "game/image_files.h"

namespace game {

// The loop has no timer of its own; the game sets the pace in ticks per second of machine time.
struct Pace {
    std::uint64_t tickClocks = 0;
    std::uint64_t nextTickAtClocks = 0;
    std::uint64_t ticksPerSecond = 20;
};

struct Game {
    console::Console& con;
    console::FileTable& files;
    console::ProgramControl& program;
    Pace pace;
    GameState s;
};

// Where a step goes on when it does not return into the tick that called it.
enum class Next { levelStart, runStart, tick, gameOver, levelEnd };

// A pace in ticks a second: a whole number from 1 to 1000, nothing for any other text.
std::optional<std::uint64_t> tickRateFrom(const char* text);

// Reads SKI_TICK_RATE; returns an explanation when it is not a whole number from 1 to 1000.
std::string configurePace(Pace& pace);

// The program body on a session's machine: the run-time services, then the game.
int runSki(machine::Machine& machine, Pace pace);

// The whole program under its error trap, from the program start to one of its ends; returns
// the exit status.
int runGame(Game& g);

// Steps, grouped by the file that holds them.
Next levelStart(Game& g);
void titleAndNamePrompt(Game& g);
// The title screen's own array for one of its files.
std::optional<console::BlockStorage>& titleArray(GameState& s, int imageNumber);
void drawPlayfield(Game& g);
Next runStart(Game& g);
Next tick(Game& g);
Next gameOverDialog(Game& g);
void pauseDialog(Game& g);
void quitDialog(Game& g);
void readRecords(Game& g);
void writeRecords(Game& g);
void updateRecords(Game& g);
// The level state file that carries the state across the reset of a level change.
void writeLevelState(Game& g);
void readLevelState(Game& g);
[[noreturn]] void scoreBoard(Game& g);
Next endOfLevel(Game& g);

// Draws one of the game's blocks; an error names the image file it came from.
void drawImage(Game& g, float x, float y, int imageNumber, BlockAction action);
void drawImage(Game& g, const BlockPlace& place);
// The skier on its row in its pose.
void drawSkier(Game& g, BlockAction action);

}  // namespace game
