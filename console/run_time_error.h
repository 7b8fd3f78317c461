// Numbered run-time errors: every service raises one, and the program's error trap receives it.
#pragma once

namespace console {

struct RunTimeError {
    int number = 0;
};

// The fixed message of an error number; "Unprintable error" for a number without one.
const char* runTimeErrorMessage(int number);

[[noreturn]] void raiseError(int number);

}  // namespace console
