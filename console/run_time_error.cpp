// The messages of the run-time error numbers, and raising one.
#include "console/run_time_error.h"

namespace console {

const char* runTimeErrorMessage(int number) {
    switch (number) {
        case 5: return "Illegal function call";
        case 6: return "Overflow";
        case 7: return "Out of memory";
        case 19: return "No RESUME";
        case 20: return "RESUME without error";
        case 52: return "Bad file name or number";
        case 53: return "File not found";
        case 54: return "Bad file mode";
        case 55: return "File already open";
        case 61: return "Disk full";
        case 62: return "Input past end of file";
        case 64: return "Bad file name";
        case 67: return "Too many files";
        case 75: return "Path/File access error";
        case 76: return "Path not found";
        default: return "Unprintable error";
    }
}

void raiseError(int number) { throw RunTimeError{number}; }

}  // namespace console
