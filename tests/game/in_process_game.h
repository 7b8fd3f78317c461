// The game of the frost_game library run inside the test on a headless machine of its own. A
// driver sees every wait of the game (its state, the machine) and types keys into the keyboard
// queue as a player would; the children it starts are real programs that join the machine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"
#include "host/in_process_session.h"
#include "machine/machine.h"
#include "machine/scan_codes.h"

namespace gametest {

struct Moment {
    machine::MachineState& pc;
    const game::GameState& state;
    machine::WakeOn wake;
    std::uint64_t deadlineClocks;

    std::uint64_t nowClocks() const { return pc.session.nowClocks; }
    // readLine: a wait for a key that has no end.
    bool waitsForLine() const;
    // The pace's wait at the start of a tick, or one of the level end's drawing steps.
    bool waitsForTime() const { return wake == machine::WakeOn::deadline; }
    bool keyWaiting() const;

    void press(machine::Key key);
    // Printable characters, then Enter.
    void typeLine(std::string_view text);
    // Ends the session at this wait; the run returns kStoppedByDriver.
    void stop();
};

inline constexpr int kStoppedByDriver = 100;

using Driver = std::function<void(Moment&)>;

// A driver that types the name when the game asks for one, and calls onTick at the wait that
// begins each tick, once for every tick count: the state then is the one the last tick left,
// its move included, and a key typed is read by the tick that follows. (A tick that begins at
// once, as the first of a run does, has no such wait.)
Driver everyTick(std::string name, std::function<void(Moment&)> onTick);

struct RunResult {
    int exitStatus = -1;
    std::string standardError;
    machine::BiosState finalBios;  // the text screen and mode the program left
};

// Plays from the program start in folder, which is the current directory meanwhile, with the
// extra environment given (set for the run and its children, removed after). onStart sees the
// machine before the game begins. The keys given are typed, held and let go at their times.
RunResult runGameInProcess(const std::filesystem::path& folder, const Driver& driver,
                           const std::map<std::string, std::string>& environment = {},
                           const std::function<void(const machine::MachineState&)>& onStart = {},
                           const std::vector<host::TypedKey>& keys = {});

// Keys of the PC keyboard.
inline constexpr machine::Key kEnterKey{13, machine::scan::kEnter};
inline constexpr machine::Key kEscKey{27, machine::scan::kEsc};
inline constexpr machine::Key kLeftKey{0, machine::scan::kLeft};
inline constexpr machine::Key kRightKey{0, machine::scan::kRight};
inline constexpr machine::Key kUpKey{0, machine::scan::kUp};
inline constexpr machine::Key kDownKey{0, machine::scan::kDown};
machine::Key characterKey(char c);

}  // namespace gametest
