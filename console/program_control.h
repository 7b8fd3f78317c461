// Program control: resetting the program's variables, child programs, the error trap, the end.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"
#include "console/files.h"
#include "console/run_time_error.h"

namespace console {

// Thrown by endProgram; the program's entry point catches it and returns its status.
struct ProgramEnded {
    int exitStatus = 0;
};

class ProgramControl {
public:
    using Handler = std::function<void(const RunTimeError&)>;

    // moduleName: eight characters at most, as the fatal report shows it.
    ProgramControl(Console& console, FileTable& files, std::string moduleName);

    // Every number 0, every string empty, every array released: the program keeps all of them
    // in one state object. The error trap, the screen, the random sequence and the files on
    // disk survive.
    template <class State>
    void resetProgram(State& state) {
        stopMusic();
        files_.closeAll();
        state = State{};
    }

    // Runs a command line through the project's own command interpreter and waits for it.
    void runChild(const std::string& commandLine);

    // Closes every file, puts back the display mode the program found, and ends it.
    [[noreturn]] void endProgram();

    // The program-wide trap. An error that reaches the body while the trap is armed and idle
    // goes to the handler, which ends the program; any other error gets the fatal report.
    // Returns the exit status.
    int runUnderTrap(const std::function<void()>& body, const Handler& handler);
    void armErrorTrap(Handler handler);
    void disarmErrorTrap();
    // One statement under the trap: an error abandons it, the handler runs, and the program
    // resumes with the next statement. Returns false when the statement failed.
    bool resumeNextOnError(const std::function<void()>& statement);

    // Music is stopped by a reset, a child program and the end; the player hooks in here.
    void setMusicStopper(std::function<void()> stopMusic) { stopMusic_ = std::move(stopMusic); }

private:
    void stopMusic();
    void receive(const RunTimeError& error);
    [[noreturn]] void fatalError(const RunTimeError& error);

    Console& console_;
    FileTable& files_;
    std::string moduleName_;
    Handler handler_;
    bool handlerRunning_ = false;
    int lastError_ = 0;
    std::function<void()> stopMusic_;
};

}  // namespace console
