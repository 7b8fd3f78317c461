// The display as text, for the script's text dumps and the session's last words on standard
// output: the text screen's rows in UTF-8, or the graphics mode's number.
#pragma once

#include <string>
#include <vector>

#include "machine/machine_state.h"

namespace host {

bool inTextMode(const machine::MachineState& pc);

// The 25 rows of the text screen, code page 437 shown as Unicode, trailing blanks removed.
std::vector<std::string> textScreenRows(const machine::MachineState& pc);

// What a script's text verb writes: the 25 rows, or the one line "graphics N", each line ended.
std::string displayAsText(const machine::MachineState& pc);

}  // namespace host
