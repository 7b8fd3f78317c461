// The test script of SKI_SCRIPT: timed events, one a line, as plain data. Parsing is a pure
// function of the text so that it can be fuzzed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine_state.h"

namespace host {

enum class ScriptVerb { key, down, up, type, snap, text, quit };

struct ScriptEvent {
    std::uint64_t atMs = 0;  // machine time since the first program started
    std::uint32_t atMillionths = 0;  // and the fraction of its millisecond, in millionths
    ScriptVerb verb = ScriptVerb::quit;
    std::vector<machine::Key> keys;  // key, down and up: one; type: one a character
    std::string file;                // snap and text
    int line = 0;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct Script {
    std::vector<ScriptEvent> events;
    std::optional<ScriptError> error;  // the first malformed line; events is empty then
    std::uint32_t recordedPace = 0;    // ticks a second named by a recording's first comment, 0 for none
};

// Lines are "MS VERB ARGS" with MS never decreasing; MS may have a fraction of up to six digits
// after a point. Blank lines and lines that begin with # are skipped, but a comment before the
// first event in the form recordingHeader() writes gives the pace it names. Verbs: key NAME
// (pressed and let go), down NAME (held: it repeats as a held key of the PC keyboard does), up
// NAME (let go), type TEXT (the rest of the line, blanks included), snap FILE, text FILE, quit.
Script parseScript(std::string_view text);

// The machine time at which an event falls: the first clock at or after its time.
std::uint64_t eventClocks(const ScriptEvent& event);

// The shortest time text whose event falls on exactly this clock.
std::string scriptTimeForClocks(std::uint64_t clocks);

// The comment that opens a recording: the game's version, and its pace when it has one (0: none).
std::string recordingHeader(std::string_view version, std::uint32_t ticksPerSecond);

}  // namespace host
