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

enum class ScriptVerb { key, type, snap, text, quit };

struct ScriptEvent {
    std::uint64_t atMs = 0;  // machine time since the first program started
    ScriptVerb verb = ScriptVerb::quit;
    std::vector<machine::Key> keys;  // key: one, type: one a character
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
};

// Lines are "MS VERB ARGS" with MS never decreasing; blank lines and lines that begin with #
// are skipped. Verbs: key NAME, type TEXT (the rest of the line, blanks included), snap FILE,
// text FILE, quit.
Script parseScript(std::string_view text);

// The machine time at which an event falls: the first clock at or after its millisecond.
std::uint64_t eventClocks(const ScriptEvent& event);

}  // namespace host
