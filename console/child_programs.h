// Where the command interpreter finds a program and how it runs one: as a process of its own
// on the desktop, as a call into the same module in the browser, where the programs of the
// project are linked together. Either way the child runs on the caller's machine.
#pragma once

#include <string>
#include <vector>

#include "machine/machine.h"

namespace console {

bool isProgram(const std::string& path);

// The program a bare name stands for, found as a file name is (exact first, else without
// regard to letter case); empty when there is none.
std::string findProgram(const std::string& name);

// Runs the program with its arguments and returns when it has ended; raises 7 when memory was
// short to start it, else 5.
void runProgram(machine::Machine& machine, const std::string& path, const std::vector<std::string>& arguments);

// The programs of a module that holds them all: a program's body is called with the machine
// and its command tail. The module that links them defines the table.
struct LinkedProgram {
    const char* name;
    int (*body)(machine::Machine& machine, const std::string& commandTail);
};
extern const LinkedProgram kLinkedPrograms[];
extern const std::size_t kLinkedProgramCount;

}  // namespace console
