// Program control: the error trap, resets, child programs through the command interpreter, the end.
#include "console/program_control.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "console/child_programs.h"
#include "machine/bios.h"

namespace console {

namespace {

constexpr std::size_t kLongestCommandLine = 124;
// The game starts a viewer, one deep; a command interpreter that starts the game again would
// otherwise nest programs until the system has no process left to give.
constexpr std::uint32_t kDeepestNesting = 4;

// One more program waiting for its child, for as long as this lives.
class NestingLevel {
public:
    explicit NestingLevel(std::uint32_t& depth) : depth_(depth) {
        if (depth_ >= kDeepestNesting) raiseError(ErrorNumber::illegalFunctionCall);
        ++depth_;
    }
    ~NestingLevel() { --depth_; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    std::uint32_t& depth_;
};

}  // namespace

ProgramControl::ProgramControl(Console& console, FileTable& files, std::string moduleName)
    : console_(console), files_(files), moduleName_(std::move(moduleName)) {}

void ProgramControl::stopMusic() {
    if (stopMusic_) stopMusic_();
}

void ProgramControl::runChild(const std::string& commandLine) {
    namingFile(commandLine, [&] {
        if (commandLine.size() > kLongestCommandLine) raiseError(ErrorNumber::illegalFunctionCall);
        stopMusic();
        machine::Machine& machine = console_.machine();
        const std::uint8_t callersMode = machine.pc().bios.videoMode;
        const NestingLevel nesting(machine.pc().session.childDepth);

        const char* comspec = std::getenv("COMSPEC");
        if (comspec != nullptr && isProgram(comspec)) {
            // An empty command line gives the interpreter no arguments at all.
            runProgram(machine, comspec,
                       commandLine.empty() ? std::vector<std::string>{} : std::vector<std::string>{"/C", commandLine});
        } else {
            // The interpreter's first word is the program; the rest is its command tail, unchanged.
            const std::size_t start = commandLine.find_first_not_of(' ');
            if (start == std::string::npos) return;
            const std::size_t end = std::min(commandLine.find(' ', start), commandLine.size());
            const std::string path = findProgram(commandLine.substr(start, end - start));
            if (path.empty()) {
                console_.printText("Bad command or file name", true);
                return;
            }
            const std::string tail = commandLine.substr(end);
            runProgram(machine, path, tail.empty() ? std::vector<std::string>{} : std::vector<std::string>{tail});
        }
        // A report the child's player read belongs to the child's end, not to the caller's.
        machine.pc().session.failureReadByPlayer = false;
        // A child that died without its own end (a signal, say) leaves its tune and its mode
        // behind; the caller goes on as after any child.
        stopMusic();
        if (machine.pc().bios.videoMode != callersMode) {
            machine::biosSetMode(machine.pc(), callersMode);
            machine.noteDisplayWrite();
        }
        console_.takeCursorFromMachine();
    });
}

void ProgramControl::endProgram(int exitStatus) { finish(exitStatus); }

void ProgramControl::finish(int exitStatus) {
    closeDown();
    throw ProgramEnded{exitStatus};
}

void ProgramControl::closeDown() {
    files_.closeAll();
    stopMusic();
    console_.restoreStartDisplayMode();
}

int ProgramControl::runUnderTrap(const std::function<void()>& body, const Handler& handler) {
    armErrorTrap(handler);
    try {
        runStatement(body);
    } catch (const ProgramEnded& end) {
        return end.exitStatus;
    }
    // Running off the end is an END without the throw: a fresh process pays some 40 us for its
    // first unwinding.
    closeDown();
    return 0;
}

void ProgramControl::armErrorTrap(Handler handler) { handler_ = std::move(handler); }

void ProgramControl::disarmErrorTrap() {
    if (handlerRunning_) fatalError(RunTimeError{lastError_});
    handler_ = nullptr;
}

bool ProgramControl::runStatement(const std::function<void()>& statement) {
    try {
        statement();
        return true;
    } catch (const RunTimeError& error) {
        takeError(error);
        return false;
    }
}

void ProgramControl::resumeNext() {
    if (!handlerRunning_) raiseError(ErrorNumber::resumeWithoutError);
    throw Resumed{};
}

// Returns only when the handler resumed next.
void ProgramControl::takeError(const RunTimeError& error) {
    if (!handler_ || handlerRunning_) fatalError(error);
    handlerRunning_ = true;
    lastError_ = error.number;
    // A copy, so that a handler that arms another one does not pull itself from under its feet.
    const Handler handler = handler_;
    try {
        handler(error);
    } catch (const Resumed&) {
        handlerRunning_ = false;
        return;
    } catch (const RunTimeError& inner) {
        fatalError(inner);
    }
    fatalError(RunTimeError{static_cast<int>(ErrorNumber::noResume)});
}

void ProgramControl::fatalError(const RunTimeError& error) {
    // There are no real code addresses here: the segment stands for the module, the offset for
    // the error, so that two reports of the same failure read the same.
    unsigned segment = 0x1000;
    for (char c : moduleName_) segment = (segment * 31 + static_cast<unsigned char>(c)) & 0xFFFF;
    char address[16];
    std::snprintf(address, sizeof address, "%04X:%04X", segment, static_cast<unsigned>(error.number * 16) & 0xFFFF);
    std::string module = moduleName_.substr(0, 8);
    module.resize(8, ' ');

    console_.printText("", true);
    console_.printText(std::string(runTimeErrorMessage(error.number)) + " in module " + module + " at address " +
                           address,
                       true);
    // Whatever was written is on disk before the program waits on the player.
    files_.closeAll();
    stopMusic();
    console_.printText("Hit any key to return to system", true);
    while (console_.readKey().empty()) {
    }
    console_.machine().pc().session.failureReadByPlayer = true;
    finish(1);
}

}  // namespace console
