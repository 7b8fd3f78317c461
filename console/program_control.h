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
    // Receives control on a run-time error. It ends with resumeNext or endProgram; one that just
    // returns has run into the end of the program without resuming (error 19, fatal).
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

    // Runs a command line through the project's own command interpreter (or COMSPEC's) and
    // waits for it. Longer than 124 characters: error 5. Its errors name the command line.
    void runChild(const std::string& commandLine);

    // Closes every file, puts back the display mode the program found, and ends it with the
    // exit status (a handler that ends a program on a failure gives a non-zero one).
    [[noreturn]] void endProgram(int exitStatus = 0);

    // The whole program: arms the trap with handler (empty for none) and runs the body as its
    // one statement at the main level. An error that escapes the body abandons the rest of it;
    // running off its end ends the program. Returns the exit status.
    int runUnderTrap(const std::function<void()>& body, const Handler& handler);
    void armErrorTrap(Handler handler);
    // While the handler runs, the error it handles becomes fatal at once.
    void disarmErrorTrap();
    // One statement: an error abandons the rest of it and goes to the handler. Returns false
    // when the handler resumed next, so that the caller goes on with the following statement.
    bool runStatement(const std::function<void()>& statement);
    // From the handler: it ends, and the statement that failed returns. Error 20 when no
    // handler is running.
    [[noreturn]] void resumeNext();

    // Music is stopped by a reset, a child program and the end; the player hooks in here.
    void setMusicStopper(std::function<void()> stopMusic) { stopMusic_ = std::move(stopMusic); }

private:
    struct Resumed {};

    void stopMusic();
    void takeError(const RunTimeError& error);
    [[noreturn]] void fatalError(const RunTimeError& error);
    [[noreturn]] void finish(int exitStatus);
    // What every end does before the program is gone: files closed, music stopped, the
    // display mode the program found put back.
    void closeDown();

    Console& console_;
    FileTable& files_;
    std::string moduleName_;
    Handler handler_;
    bool handlerRunning_ = false;
    int lastError_ = 0;
    std::function<void()> stopMusic_;
};

}  // namespace console
