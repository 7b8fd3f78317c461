// Child programs as calls into the module that links every program of the project (the web
// page's): the child's body runs on the caller's machine, and returns to the caller as a
// process ends to its parent.
#include <cstdio>
#include <exception>

#include "console/child_programs.h"
#include "console/file_names.h"
#include "console/run_time_error.h"

namespace console {

namespace {

const LinkedProgram* linkedProgram(const std::string& name) {
    for (std::size_t i = 0; i < kLinkedProgramCount; ++i)
        if (sameNameIgnoringCase(kLinkedPrograms[i].name, name)) return &kLinkedPrograms[i];
    return nullptr;
}

}  // namespace

bool isProgram(const std::string& path) { return linkedProgram(path) != nullptr; }

std::string findProgram(const std::string& name) {
    const LinkedProgram* program = linkedProgram(name);
    return program != nullptr ? program->name : std::string();
}

void runProgram(machine::Machine& machine, const std::string& path, const std::vector<std::string>& arguments) {
    const LinkedProgram* program = linkedProgram(path);
    if (program == nullptr) raiseError(ErrorNumber::illegalFunctionCall);
    std::string tail;
    for (const std::string& argument : arguments) tail += (tail.empty() ? "" : " ") + argument;
    try {
        program->body(machine, tail);
    } catch (const std::exception& failure) {
        // A process that failed so would have said so and ended; its caller goes on.
        std::fprintf(stderr, "%s: %s\n", program->name, failure.what());
    }
}

}  // namespace console
