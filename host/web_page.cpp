// One machine in the module's memory: the programs of the page are calls into the same module,
// so nothing is shared between processes and no lock is ever contended.
#include "host/web_page.h"

#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "host/session_steps.h"
#include "host/wav_file.h"
#include "host/web_front_end.h"
#include "machine/bios.h"

// Runs one program as a whole session inside the page. The script is loaded first, then the
// machine is built and set to text mode, a recording is opened if asked for, and a scripted or a
// played front end drives the body. Each way out of runSession, failed starts included, goes
// through runWebPage, which reports the status to the page.
EM_JS(void, frostPageSessionEnded, (int status), { Module.frostPage.sessionEnded(status); });

namespace host {

namespace {

constexpr int kCannotStart = 1;

struct PageSession {
    machine::MachineState pc;
    HostShared host;
};

int runSession(const ProgramBody& body, const std::string& programName, const std::filesystem::path& sessionFolder) {
    const bool headless = isSet("SKI_HEADLESS");
    // Loaded before anything is made, so a failure here leaves nothing to undo.
    std::optional<Script> script = loadScript(programName, sessionFolder);
    if (!script) return kCannotStart;

    // Owns the state that session merely points into; declared before frontEnd, it is destroyed
    // after it.
    auto memory = std::make_unique<PageSession>();
    const SharedSession session{&memory->pc, &memory->host, -1};
    pthread_mutex_init(&session.pc->lock, nullptr);
    machine::biosSetMode(*session.pc, machine::kBiosText80x25);
    session.host->headless = headless;
    std::strncpy(session.host->startFolder, sessionFolder.c_str(), kPathBytes - 1);

    if (hasValue("SKI_AUDIO")) {
        // An absolute SKI_AUDIO replaces sessionFolder here, as path's operator/ does; a relative
        // one lands inside it.
        const std::filesystem::path audio = sessionFolder / std::getenv("SKI_AUDIO");
        std::string error;
        const std::optional<int> descriptor = createWavFile(audio.c_str(), kSampleRate, error);
        if (!descriptor) {
            std::fprintf(stderr, "%s: cannot write the sound to %s: %s\n", programName.c_str(), audio.c_str(),
                         error.c_str());
            return kCannotStart;
        }
        session.host->recordingDescriptor = *descriptor;
    }

    std::unique_ptr<SessionFrontEnd> frontEnd;
    if (headless) {
        frontEnd = std::make_unique<ScriptedPageFrontEnd>(session, std::move(script->events), programName);
    } else {
        frontEnd = std::make_unique<PlayedPageFrontEnd>(session, std::move(script->events), programName);
    }
    int status = runBody(session, *frontEnd, body, "", programName);
    finishSession(session, programName, status);
    return status;
}

}  // namespace

int runWebPage(const ProgramBody& body, const std::string& programName, const std::filesystem::path& sessionFolder) {
    const int status = runSession(body, programName, sessionFolder);
    // Flushed before the page hears of the end, so that buffered output is out by then.
    std::fflush(stdout);
    std::fflush(stderr);
    frostPageSessionEnded(status);
    return status;
}

}  // namespace host
