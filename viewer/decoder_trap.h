// The decoder's use of the program's error trap: armed around one statement, a run-time error in
// it only marks the read as failed, and decoding goes on with the next step.
#pragma once

#include <functional>

#include "console/program_control.h"

namespace viewer {

// False when the statement raised an error; readFailed is then set. The trap is disarmed
// afterwards: every other statement of the decoder runs without it.
inline bool underDecoderTrap(console::ProgramControl& program, bool& readFailed,
                             const std::function<void()>& statement) {
    program.armErrorTrap([&](const console::RunTimeError&) {
        readFailed = true;
        program.resumeNext();
    });
    const bool done = program.runStatement(statement);
    program.disarmErrorTrap();
    return done;
}

}  // namespace viewer
