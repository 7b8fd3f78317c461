// A fresh headless session inside the calling process, for tests, fuzz bodies and benchmarks:
// the machine in a shared session of its own, virtual time that jumps to each deadline with the
// music engine's ticks on the way, keys typed at the machine times given, and a look at every
// wait. Real child programs can join it (shareWithChildren).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/poll_watch.h"
#include "host/session.h"
#include "host/shared_session.h"
#include "machine/machine.h"
#include "machine/timer.h"

namespace host {

// typed: pressed and let go; held: pressed and repeating until letGo (of its scan code).
enum class KeyAction { typed, held, letGo };

struct TypedKey {
    std::uint64_t atClocks = 0;
    machine::Key key;
    KeyAction action = KeyAction::typed;
};

// A wait as a program begins it.
struct Wait {
    machine::MachineState& pc;
    std::uint64_t deadlineClocks;
    machine::WakeOn wake;
};

class InProcessFrontEnd : public machine::FrontEnd {
public:
    std::vector<TypedKey> keys;  // in time order; each is typed when machine time reaches it
    std::size_t nextKey = 0;
    // Sees each wait before any time passes; it may type keys or end the session. A key it
    // types ends a wait for a key at once. A wait that nothing could ever end (no deadline, or
    // an idle loop of empty polls, with no key left to type) ends the session with
    // kHungExitStatus, as a headless run does.
    std::function<void(const Wait&)> onWait;
    // Sees the speaker's timer over each span of machine time.
    machine::TimerSpan eachSpan;

    void letTimePass(machine::MachineState& pc, std::uint64_t deadlineClocks, machine::WakeOn wake) override;
    int waitForChild(machine::MachineState& pc, int processId) override;
    // As made: no poll seen yet.
    void forgetPolls() { polls_ = PollWatch{}; }

private:
    PollWatch polls_;
};

// Ends the session as a program's wait sees it.
void endSession(machine::MachineState& pc, int exitStatus);

// What a reset sets back: everything, or all but the display memory, which the caller knows to
// stand as it was made.
enum class RestoreScope { everything, allButDisplayMemory };

class HeadlessSession {
public:
    // Made in text mode, headless, with the current folder as its start folder, and held by
    // this thread as a running program holds it. Throws std::runtime_error when it cannot be made.
    HeadlessSession();
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    machine::MachineState& pc() { return *session_.pc; }
    machine::Machine& machine() { return machine_; }
    InProcessFrontEnd& frontEnd() { return frontEnd_; }
    // The descriptor a child program joins by (SKI_MACHINE_FD).
    int descriptor() const { return session_.descriptor; }
    // Everything as the session was when it was made, the machine and the front end (the start
    // folder too), without making a new one: for many short runs one after another (fuzzing).
    // Throws std::runtime_error.
    void reset() { setBack(RestoreScope::everything); }
    // As reset, but the display memory stays as it stands: for runs that left it as it was made.
    void resetAllButDisplayMemory() { setBack(RestoreScope::allButDisplayMemory); }
    // What the programs of the session share beside the machine.
    const HostShared& host() const { return *session_.host; }

    // Runs a program body on the session; the session's status when it ended under the body.
    int run(const ProgramBody& body, const std::string& commandTail = "");

private:
    void setBack(RestoreScope scope);

    SharedSession session_;
    std::vector<std::byte> madeAs_;  // the session's pages as they were made, for reset
    InProcessFrontEnd frontEnd_;
    machine::Machine machine_;
};

}  // namespace host
