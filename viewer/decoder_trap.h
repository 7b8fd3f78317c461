// The decoder's error trap: a run-time error in a trapped statement only marks the read as
// failed, and decoding goes on with the next step.
#pragma once

#include "console/run_time_error.h"

namespace viewer {

// False when the statement raised an error; readFailed is then set.
template <class Statement>
bool underDecoderTrap(bool& readFailed, Statement&& statement) {
    try {
        statement();
        return true;
    } catch (const console::RunTimeError&) {
        readFailed = true;
        return false;
    }
}

}  // namespace viewer
