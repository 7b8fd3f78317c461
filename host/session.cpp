// The first program makes the session; a program that finds SKI_MACHINE_FD joins it instead
// and leaves the session's end to the first.
#include "host/session.h"

#include <sys/prctl.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "host/file_paths.h"
#include "host/headless_front_end.h"
#include "host/key_recording.h"
#include "host/paced_front_end.h"
#include "host/script.h"
#include "host/session_steps.h"
#include "host/shared_session.h"
#include "host/wav_file.h"
#include "host/window.h"

namespace host {

namespace {

constexpr int kCannotStart = 1;

// The count starts at 1 to leave out the program's own name, and the blank goes in only from the
// second argument on: arguments a and b give "a b", and no arguments give an empty tail.
std::string commandTailOf(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
    return tail;
}

// A recording replays exactly only at the pace it was made at.
bool paceMatches(const Script& script, std::uint32_t ticksPerSecond, const std::string& programName) {
    // A pace of 0 on either side means there is nothing to compare, so a script without a recorded
    // pace or a program without one passes. Otherwise the two must be equal: 70 against 60 is
    // refused.
    if (script.recordedPace == 0 || ticksPerSecond == 0 || script.recordedPace == ticksPerSecond) return true;
    std::fprintf(stderr,
                 "%s: this recording was made at %u ticks a second and replays only at that pace; "
                 "set SKI_TICK_RATE=%u (the game now runs at %u)\n",
                 programName.c_str(), static_cast<unsigned>(script.recordedPace),
                 static_cast<unsigned>(script.recordedPace), static_cast<unsigned>(ticksPerSecond));
    return false;
}

std::unique_ptr<SessionFrontEnd> frontEndFor(const SharedSession& session, std::vector<ScriptEvent> events,
                                             const std::string& programName) {
    // The choice comes from the shared state, not from the environment, so a joined program gets
    // the same kind of front end as the first. The first program must therefore store headless
    // before it calls this.
    if (session.host->headless) return std::make_unique<HeadlessFrontEnd>(session, std::move(events), programName);
    return std::make_unique<PacedFrontEnd>(session, std::move(events), programName);
}

// A program that ended on a failure leaves its last screen up, as a PC's screen stayed after
// the program was gone, until the player has read it: a key, or the window closed.
void holdFailedScreen(const SharedSession& session, machine::FrontEnd& frontEnd) {
    // runBody has already given the machine back, so it is taken again for this wait. SessionEnded
    // is swallowed so that the unlock and the caller's finishSession still happen, and the
    // program's own failure status stays the one returned.
    machine::MachineState& pc = *session.pc;
    lockMachine(pc);
    try {
        machine::Machine(pc, frontEnd).waitForKeyUntil(machine::kForever);
    } catch (const machine::SessionEnded&) {
    }
    unlockMachine(pc);
}

// Whatever can be refused without a machine (display, folder, script, pace) is checked before one
// is made. Then come the shared settings, the recordings, the front end, the window, the body and
// finishSession, each relying on what the steps before it stored.
int runFirstProgram(const ProgramBody& body, const std::string& commandTail, const std::string& programName,
                    std::uint32_t ticksPerSecond) {
    const bool headless = isSet("SKI_HEADLESS");
    if (!headless && !hasValue("DISPLAY") && !hasValue("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "%s: there is no display to open a window on; set SKI_HEADLESS=1 to run without one\n",
                     programName.c_str());
        return kCannotStart;
    }
    const std::string startFolder = currentFolder();
    // Equality is refused too, which leaves a byte for the terminating zero. The copy into the
    // shared state below, at most kPathBytes - 1 bytes, thus never cuts the name short.
    if (startFolder.size() >= kPathBytes) {
        std::fprintf(stderr, "%s: the current folder's name is too long\n", programName.c_str());
        return kCannotStart;
    }
    std::optional<Script> script = loadScript(programName, startFolder);
    if (!script || !paceMatches(*script, ticksPerSecond, programName)) return kCannotStart;

    std::string error;
    const std::optional<SharedSession> session = createSharedSession(error);
    if (!session) {
        std::fprintf(stderr, "%s: cannot make the machine: %s\n", programName.c_str(), error.c_str());
        return kCannotStart;
    }
    session->host->headless = headless;
    std::strncpy(session->host->startFolder, startFolder.c_str(), kPathBytes - 1);
    session->host->wallClockBaseNs = monotonicNs();
    // From here on joinsSession() is true in this process as well, which is why runProgram asks it
    // before coming here.
    setenv("SKI_MACHINE_FD", std::to_string(session->descriptor).c_str(), 1);

    // The session's recordings: the file each variable names, made by its maker.
    const auto openRecording = [&](const char* variable, const char* what, int& descriptor, const auto& make) {
        // A variable that is unset or empty counts as success and leaves the descriptor as it was.
        // Only a file that was asked for and cannot be made stops the start.
        if (!hasValue(variable)) return true;
        const char* name = std::getenv(variable);
        const std::optional<int> made = make(name, error);
        if (!made) {
            std::fprintf(stderr, "%s: cannot %s %s: %s\n", programName.c_str(), what, name, error.c_str());
            return false;
        }
        descriptor = *made;
        return true;
    };
    HostShared& host = *session->host;
    if (!openRecording("SKI_AUDIO", "write the sound to", host.recordingDescriptor,
                       [](const char* name, std::string& why) { return createWavFile(name, kSampleRate, why); }) ||
        !openRecording("SKI_RECORD", "record the keys in", host.keyRecordingDescriptor,
                       [ticksPerSecond](const char* name, std::string& why) {
                           return createKeyRecording(name, ticksPerSecond, why);
                       }))
        return kCannotStart;
    // Only a replay shuts out the player's keys; a script given through SKI_SCRIPT leaves the flag
    // off.
    host.playerKeysIgnored = hasValue("SKI_REPLAY");

    std::unique_ptr<SessionFrontEnd> frontEnd = frontEndFor(*session, std::move(script->events), programName);
    std::unique_ptr<Window> window;
    // This stands when no window can be opened: the body is then skipped, but finishSession still
    // runs and closes recordings already begun.
    int status = kCannotStart;
    if (!headless) window = Window::open(*session, *frontEnd, programName, error);
    if (headless || window) {
        status = runBody(*session, *frontEnd, body, commandTail, programName);
        const machine::SessionState& ended = session->pc->session;
        // All three conditions matter: a status of 0 has nothing to show, an ended session (window
        // closed, interrupt) has nobody left to wait for, and a report the player has already read
        // need not be held again.
        if (window && status != 0 && !ended.ended && !ended.failureReadByPlayer)
            holdFailedScreen(*session, *frontEnd);
    } else {
        std::fprintf(stderr, "%s: cannot open a window: %s\n", programName.c_str(), error.c_str());
    }
    window.reset();
    // status goes in by reference and may change from 0 to 1 when a recording or the script
    // failed, so it is returned only after this call.
    finishSession(*session, programName, status);
    return status;
}

int runJoinedProgram(const char* machineDescriptor, const ProgramBody& body, const std::string& commandTail,
                     const std::string& programName) {
    // A caller that dies without ending the session (its X connection cut under it) leaves no one
    // to give its child keys or to wait for it: the child ends too, as on an interrupt.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an older error would otherwise be
    // taken for its own.
    errno = 0;
    const long descriptor = std::strtol(machineDescriptor, &end, 10);
    // This message stands when the number itself is refused, since joinSharedSession is then not
    // called.
    std::string error = "SKI_MACHINE_FD must be a descriptor number";
    std::optional<SharedSession> session;
    // The whole text must be a number within range before it is narrowed to int: "7" passes, while
    // "", "7x", "-1" and "70000" do not.
    if (errno == 0 && end != machineDescriptor && *end == '\0' && descriptor >= 0 && descriptor <= 65535)
        session = joinSharedSession(static_cast<int>(descriptor), error);
    if (!session) {
        std::fprintf(stderr, "%s: cannot join the machine: %s\n", programName.c_str(), error.c_str());
        return kCannotStart;
    }
    // The folder is the one the session began in, so a relative script name leads to the same file
    // even if the child was started from another folder.
    std::optional<Script> script = loadScript(programName, session->host->startFolder);
    if (!script) return kCannotStart;
    std::unique_ptr<SessionFrontEnd> frontEnd = frontEndFor(*session, std::move(script->events), programName);
    return runBody(*session, *frontEnd, body, commandTail, programName);
}

}  // namespace

// Presence alone decides, even with an empty value; runJoinedProgram then refuses the value
// instead of a second session being started.
bool joinsSession() { return std::getenv("SKI_MACHINE_FD") != nullptr; }

int runProgram(int argc, char** argv, const ProgramBody& body, std::uint32_t ticksPerSecond) {
    enterWindowForm(argc, argv);
    const std::string programName =
        argc > 0 ? lastComponent(argv[0]) : std::string("frostvelline");
    const std::string commandTail = commandTailOf(argc, argv);
    // The handlers are in place before either path begins, so an interrupt during the start is
    // noted and acted on at the first wait.
    catchInterrupts();
    if (joinsSession()) return runJoinedProgram(std::getenv("SKI_MACHINE_FD"), body, commandTail, programName);
    return runFirstProgram(body, commandTail, programName, ticksPerSecond);
}

}  // namespace host
