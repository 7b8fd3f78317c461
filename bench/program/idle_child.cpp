// A program of the project that does nothing: what a child costs once its work is taken away.
#include "console/runtime.h"
#include "host/session.h"

int main(int argc, char** argv) {
    return host::runProgram(argc, argv, [](machine::Machine& machine, const std::string&) {
        console::Runtime rt(machine, "IDLE");
        return rt.program.runUnderTrap([] {}, {});
    });
}
