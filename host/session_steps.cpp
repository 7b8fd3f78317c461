// The steps every kind of session takes: the environment's switches, the script, the body run
// with the machine held, and the end of the session.
#include "host/session_steps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "host/file_paths.h"
#include "host/key_recording.h"
#include "host/small_file.h"
#include "host/text_screen.h"
#include "host/wav_file.h"

namespace host {

namespace {

// Far beyond any script a tester writes; endless input stops here.
constexpr std::size_t kLargestScript = 16 * 1024 * 1024;

}  // namespace

// Only the exact text "0" switches it off; "00" or "no" counts as set.
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

// Here "0" is a value like any other, since it may be a file's name.
bool hasValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

std::optional<Script> loadScript(const std::string& programName, const std::string& startFolder) {
    if (hasValue("SKI_REPLAY") && hasValue("SKI_SCRIPT")) {
        std::fprintf(stderr, "%s: SKI_REPLAY and SKI_SCRIPT both name a script; give only one\n", programName.c_str());
        return std::nullopt;
    }
    const char* variable = hasValue("SKI_REPLAY") ? "SKI_REPLAY" : "SKI_SCRIPT";
    // No script at all is a success with an empty Script, while nullopt means a failure that has
    // already been reported. Callers stop only on the second.
    if (!hasValue(variable)) return Script{};
    const char* name = std::getenv(variable);
    std::string text;
    std::string error;
    if (readSmallFile(joinedPath(startFolder, name), kLargestScript, text, error) != SmallFileRead::read) {
        std::fprintf(stderr, "%s: cannot read the script %s: %s\n", programName.c_str(), name, error.c_str());
        return std::nullopt;
    }
    Script script = parseScript(text);
    if (script.error) {
        std::fprintf(stderr, "%s: %s line %d: %s\n", programName.c_str(), name, script.error->line,
                     script.error->message.c_str());
        return std::nullopt;
    }
    return script;
}

int runBody(const SharedSession& session, machine::FrontEnd& frontEnd, const ProgramBody& body,
            const std::string& commandTail, const std::string& programName) {
    machine::Machine machine(*session.pc, frontEnd);
    lockMachine(*session.pc);
    int status = 0;
    // Both handlers lead on to the unlock below, so an ended session or a failed body does not
    // keep the machine. SessionEnded comes first because it carries the session's own status and
    // is no failure to report.
    try {
        status = body(machine, commandTail);
    } catch (const machine::SessionEnded& ended) {
        status = ended.exitStatus;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", programName.c_str(), failure.what());
        status = 1;
    }
    unlockMachine(*session.pc);
    return status;
}

// The machine must not be held on entry, because the lock is taken here. It is kept until the
// recordings are closed and the status is settled.
void finishSession(const SharedSession& session, const std::string& programName, int& status) {
    machine::MachineState& pc = *session.pc;
    lockMachine(pc);
    // In a graphics mode there is no text to print. Empty rows are left out, so the output does
    // not keep the screen's row positions.
    if (inTextMode(pc)) {
        for (const std::string& row : textScreenRows(pc))
            if (!row.empty()) std::printf("%s\n", row.c_str());
        std::fflush(stdout);
    }
    HostShared& host = *session.host;
    if (!finishKeyRecording(host)) {
        std::fprintf(stderr, "%s: the key recording is not whole\n", programName.c_str());
        // A status that is already non-zero is kept: 3 stays 3, and only 0 becomes 1.
        status = status == 0 ? 1 : status;
    }
    if (host.recordingDescriptor >= 0 && !finishWavFile(host.recordingDescriptor)) {
        std::fprintf(stderr, "%s: the sound recording could not be finished\n", programName.c_str());
        host.recordingFailed = true;
    }
    // A negative descriptor means that no recording is open, which is what advanceTo and
    // deliverSamples test before they use it.
    host.recordingDescriptor = -1;
    // This comes after the sound file is finished, so it catches a failure there as well as one
    // noted while the program ran.
    if (status == 0 && (host.scriptFailures > 0 || host.recordingFailed)) status = 1;
    unlockMachine(pc);
}

}  // namespace host
