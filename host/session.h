// The entry point of every program of the project. It makes or joins the session's machine,
// picks the front end, runs the program's body, and at the end of the session's first program
// writes what the text screen shows to standard output and finishes the sound recording.
//
// The environment (see host/README.md): SKI_HEADLESS=1, SKI_SCRIPT=FILE, SKI_REPLAY=FILE,
// SKI_RECORD=FILE and SKI_AUDIO=FILE are read by the first program of a session. It exports SKI_MACHINE_FD=n into its own
// environment, with n a descriptor that stays open across exec, so that a child started with
// this process's environment joins the same machine; a child takes everything else from the
// session it joins (it parses the same script and goes on at the session's next event).
//
// The command tail: a program's arguments joined by single blanks. A child is given its whole
// tail as one argument (none for an empty tail), so it receives the tail unchanged.
//
// Program control starts a child and then calls Machine::waitForChild(pid), which frees the
// machine for the child while it runs and takes it back after; a child that died holding the
// machine leaves it as it stood.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "machine/machine.h"

namespace host {

using ProgramBody = std::function<int(machine::Machine& machine, const std::string& commandTail)>;

// Returns the exit status: the body's, or the session's when it ended early (0 when the
// window was closed or the script quit, non-zero when a headless program waited for a key that
// nothing would type); 1 when the session could not start. ticksPerSecond is the program's pace,
// which a key recording names and its replay must match; 0 for a program without one. When the
// first program of a window session ends with a non-zero status of its own, the window shows its
// last screen until a key is pressed or the window is closed (unless its own report already
// waited for one).
int runProgram(int argc, char** argv, const ProgramBody& body, std::uint32_t ticksPerSecond = 0);

// True for a program that will join its caller's session rather than start one of its own.
bool joinsSession();

}  // namespace host
