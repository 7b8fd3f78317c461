// The in-process front end keeps no clock of its own: machine time passes in the machine, and
// the front end only picks how far.
#include "host/in_process_session.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "host/file_paths.h"
#include "machine/keyboard.h"

namespace host {

namespace {

// Programs run here inside the calling process, on a headless machine whose keys come from a list
// with times. When a program waits, the front end moves machine time to the nearest deadline, key
// or repeat and types what is due. The session keeps a copy of the machine as it was made, so that
// setBack can return to it between runs. The machine stays locked from construction to
// destruction, apart from the moment of setting it back.
SharedSession freshSession() {
    std::string error;
    std::optional<SharedSession> session = createSharedSession(error);
    if (!session) throw std::runtime_error("cannot make the machine: " + error);
    const std::string folder = currentFolder();
    session->host->headless = true;
    std::strncpy(session->host->startFolder, folder.c_str(), kPathBytes - 1);
    return *session;
}

}  // namespace

// This only records the end. Control comes back to the caller, which has to stop by itself.
void endSession(machine::MachineState& pc, int exitStatus) {
    pc.session.ended = true;
    pc.session.exitStatus = exitStatus;
}

void InProcessFrontEnd::letTimePass(machine::MachineState& pc, std::uint64_t deadlineClocks, machine::WakeOn wake) {
    if (onWait) {
        const std::uint64_t keysBefore = pc.keyboard.keysTyped;
        // The callback sees the wait before time moves and may type keys or end the session, so
        // both are checked before going on.
        onWait(Wait{pc, deadlineClocks, wake});
        if (pc.session.ended) return;
        if (wake == machine::WakeOn::deadlineOrKey && pc.keyboard.keysTyped != keysBefore) return;
    }
    if (wake == machine::WakeOn::emptyPoll) polls_.notePoll(pc);
    for (;;) {
        // A key whose time has already passed counts as due now, since time never goes back. Keys
        // are taken in list order, so the list should be sorted by time.
        const std::uint64_t keyAt = nextKey < keys.size() ? std::max(keys[nextKey].atClocks, pc.session.nowClocks)
                                                          : machine::kForever;
        // With no key left, a wait without a deadline, or a polling loop found idle, could go on
        // for ever, so it ends with the hung status.
        if (keyAt == machine::kForever &&
            (deadlineClocks == machine::kForever || (wake == machine::WakeOn::emptyPoll && polls_.idle(pc)))) {
            endSession(pc, kHungExitStatus);
            return;
        }
        const std::uint64_t repeatAt = machine::nextRepeatClocks(pc.keyboard).value_or(machine::kForever);
        // Time stops at whichever comes first. With a deadline at 1000, a key at 400 and a repeat
        // at 250 it moves to 250, and the key has to wait for a later round.
        const std::uint64_t until = std::min({deadlineClocks, keyAt, repeatAt});
        machine::passMachineTime(pc, until, eachSpan);
        machine::Machine machine(pc, *this);
        const std::uint64_t keysBefore = pc.keyboard.keysTyped;
        if (keyAt <= until) {
            const TypedKey& typed = keys[nextKey++];
            if (typed.action == KeyAction::typed) {
                machine::pushKey(pc.keyboard, typed.key);
            } else if (typed.action == KeyAction::held) {
                machine.pressKey(typed.key);
            } else {
                machine.releaseKey(typed.key.scanCode);
            }
        }
        machine.typeRepeatsDue();
        // A wait for the deadline alone sleeps on through keys; the other kinds return as soon as
        // one was typed.
        if (wake != machine::WakeOn::deadline && pc.keyboard.keysTyped != keysBefore) return;
        if (pc.session.nowClocks >= deadlineClocks) return;
    }
}

int InProcessFrontEnd::waitForChild(machine::MachineState& pc, int processId) {
    return waitForChildProcess(pc, processId);
}

// The copy is taken before the lock in the body, so it holds the unlocked machine. setBack
// therefore unlocks before restoring and locks again afterwards.
HeadlessSession::HeadlessSession()
    : session_(freshSession()), madeAs_(copySharedSession(session_)), machine_(*session_.pc, frontEnd_) {
    lockMachine(*session_.pc);
}

void HeadlessSession::setBack(RestoreScope scope) {
    unlockMachine(*session_.pc);
    std::string error;
    if (!restoreSharedSession(session_, madeAs_, error)) throw std::runtime_error("cannot make the machine anew: " + error);
    // Blank as made (the text mode set clears them): clearing them costs less than a copy.
    if (scope == RestoreScope::everything) std::memset(session_.pc->vga.planes, 0, sizeof session_.pc->vga.planes);
    // Keys, callbacks and poll counts live in the front end, outside the restored session, and
    // would otherwise leak into the next run.
    frontEnd_.keys.clear();
    frontEnd_.nextKey = 0;
    frontEnd_.onWait = nullptr;
    frontEnd_.eachSpan = nullptr;
    frontEnd_.forgetPolls();
    lockMachine(*session_.pc);
}

HeadlessSession::~HeadlessSession() {
    unlockMachine(*session_.pc);
    releaseSharedSession(session_);
}

// A program that ends its session in mid-call arrives here as an exception and yields its exit
// status like a normal return. Other exceptions pass through to the caller.
int HeadlessSession::run(const ProgramBody& body, const std::string& commandTail) {
    try {
        return body(machine_, commandTail);
    } catch (const machine::SessionEnded& ended) {
        return ended.exitStatus;
    }
}

}  // namespace host
