// What the two front ends of a session have in common: letting machine time run with the
// speaker rendered and the script's events carried out on time, waiting for a child program,
// and ending the session.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/script.h"
#include "host/shared_session.h"
#include "machine/machine.h"

namespace host {

// SIGINT and SIGTERM end the session at the next wait, so that the recording is finished; a
// second one ends the program at once.
void catchInterrupts();

class SessionFrontEnd : public machine::FrontEnd {
public:
    SessionFrontEnd(SharedSession session, std::vector<ScriptEvent> events, std::string programName);

    int waitForChild(machine::MachineState& pc, int processId) override;

protected:
    // Machine time runs to toClocks, or to the next script event or repeat of a held key if that
    // comes first, which is then carried out with every other event of its millisecond.
    void advanceTo(machine::MachineState& pc, std::uint64_t toClocks);
    // kForever when the script has nothing more.
    std::uint64_t nextEventClocks() const;
    // True when the session is over, ended here by an interrupt if need be.
    bool sessionOver(machine::MachineState& pc);
    // SIGINT or SIGTERM came and has not ended the session yet; needs no machine lock.
    static bool interruptPending();
    // Ends the session with a one-line reason on standard error.
    void endSession(machine::MachineState& pc, int exitStatus, const std::string& why);

    HostShared& host() { return *session_.host; }

private:
    void deliverSamples();

    SharedSession session_;
    std::vector<ScriptEvent> events_;
    std::string programName_;
    std::string startFolder_;
    std::vector<std::int16_t> samples_;
};

}  // namespace host
