// The messages of the run-time error numbers.
#include "console/run_time_error.h"

namespace console {

// The cast is defined for every int because ErrorNumber has a fixed underlying type, so a number
// without an enumerator, 21 say, simply matches no case. With no default label, a compiler can
// still warn when a new enumerator lacks its message.
const char* runTimeErrorMessage(int number) {
    switch (static_cast<ErrorNumber>(number)) {
        case ErrorNumber::illegalFunctionCall: return "Illegal function call";
        case ErrorNumber::overflow: return "Overflow";
        case ErrorNumber::outOfMemory: return "Out of memory";
        case ErrorNumber::noResume: return "No RESUME";
        case ErrorNumber::resumeWithoutError: return "RESUME without error";
        case ErrorNumber::badFileNameOrNumber: return "Bad file name or number";
        case ErrorNumber::fileNotFound: return "File not found";
        case ErrorNumber::badFileMode: return "Bad file mode";
        case ErrorNumber::fileAlreadyOpen: return "File already open";
        case ErrorNumber::diskFull: return "Disk full";
        case ErrorNumber::inputPastEndOfFile: return "Input past end of file";
        case ErrorNumber::badFileName: return "Bad file name";
        case ErrorNumber::tooManyFiles: return "Too many files";
        case ErrorNumber::pathFileAccessError: return "Path/File access error";
        case ErrorNumber::pathNotFound: return "Path not found";
    }
    // Reached by numbers outside the enum, such as the 0 of a default RunTimeError. Like the
    // messages above it is a literal, so callers may keep the pointer.
    return "Unprintable error";
}

}  // namespace console
