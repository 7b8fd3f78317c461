// Numbered run-time errors: every service raises one, and the program's error trap receives it.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace console {

// The numbers of the errors the services raise; a program's handler and its fatal report know
// a failure by its number.
enum class ErrorNumber : int {
    illegalFunctionCall = 5,
    overflow = 6,
    outOfMemory = 7,
    noResume = 19,
    resumeWithoutError = 20,
    badFileNameOrNumber = 52,
    fileNotFound = 53,
    badFileMode = 54,
    fileAlreadyOpen = 55,
    diskFull = 61,
    inputPastEndOfFile = 62,
    badFileName = 64,
    tooManyFiles = 67,
    pathFileAccessError = 75,
    pathNotFound = 76,
};

struct RunTimeError {
    int number = 0;
    // The file the failing service worked on, as the program named it (for a child program, its
    // command line); empty when the service had none.
    std::string fileName = {};
};

// The fixed message of an error number; "Unprintable error" for a number without one.
const char* runTimeErrorMessage(int number);

// Thrown right where it is raised: the unwinding, most of what a refusal costs, has a frame
// less to walk, and under AddressSanitizer a throw cleans the stack's shadow once less.
[[noreturn, gnu::always_inline]] inline void raiseError(ErrorNumber number) {
    throw RunTimeError{static_cast<int>(number)};
}
// Raised with the file already named: thrown once, where a naming wrapper around the service
// would catch it and throw it again.
[[noreturn, gnu::always_inline]] inline void raiseError(ErrorNumber number, std::string_view fileName) {
    throw RunTimeError{static_cast<int>(number), std::string(fileName)};
}

// Runs a service's work; a run-time error raised in it names the file, unless a service deeper
// down named one already. The name is asked of nameOf only then, so work that keeps its name
// elsewhere (a block's file) pays nothing when all goes well.
template <class NameOf, class Work>
decltype(auto) namingFileBy(NameOf&& nameOf, Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (RunTimeError& error) {
        if (error.fileName.empty()) error.fileName = std::forward<NameOf>(nameOf)();
        throw;
    }
}

template <class Work>
decltype(auto) namingFile(std::string_view fileName, Work&& work) {
    return namingFileBy([fileName] { return fileName; }, std::forward<Work>(work));
}

}  // namespace console
