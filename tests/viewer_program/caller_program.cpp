// A stand-in for the game around its picture calls: its own screen in the 640x350 mode, the
// command line it was given run twice as a child program, then a second to look at the screen.
#include <string>

#include "console/runtime.h"
#include "host/session.h"

int main(int argc, char** argv) {
    return host::runProgram(argc, argv, [](machine::Machine& machine, const std::string& commandLine) {
        console::Runtime rt(machine, "CALLER");
        return rt.program.runUnderTrap(
            [&] {
                rt.console.setDisplayMode(9);
                rt.console.fillBox(0, 0, 639, 349, 4);
                rt.program.runChild(commandLine);
                rt.program.runChild(commandLine);
                rt.console.sleepSeconds(1);
                rt.program.endProgram();
            },
            {});
    });
}
