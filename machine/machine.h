// A program's hold on the shared machine: its state, the passing of machine time, and the front
// end (window or headless) that shows the screen and brings the keys.
#pragma once

#include <cstdint>
#include <limits>

#include "machine/machine_state.h"

namespace machine {

inline constexpr std::uint64_t kForever = std::numeric_limits<std::uint64_t>::max();

// Thrown out of any wait when the session is over (window closed, script quit, or a wait for a
// key that nothing will ever press); the program's entry point catches it and exits.
struct SessionEnded {
    int exitStatus = 0;
};

enum class WakeOn { deadline, deadlineOrKey, emptyPoll };

// What a front end gives the machine. Called with the machine lock held; a front end that serves
// the screen from another thread releases it while time passes.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // Machine time runs until the deadline or, with deadlineOrKey, until a key is typed.
    // emptyPoll: a program found the keyboard empty; about a millisecond passes.
    virtual void letTimePass(MachineState& pc, std::uint64_t deadlineClocks, WakeOn wake) = 0;
    // A child program joined this machine; the caller waits here until it has ended (the child
    // runs the machine meanwhile). Returns the child's wait status.
    virtual int waitForChild(MachineState& pc, int processId) = 0;
};

class Machine {
public:
    Machine(MachineState& pc, FrontEnd& frontEnd) : pc_(pc), frontEnd_(frontEnd) {}

    MachineState& pc() { return pc_; }
    const MachineState& pc() const { return pc_; }

    std::uint64_t nowClocks() const { return pc_.session.nowClocks; }
    // BIOS clock ticks since the session began: the k-th at k / 18.2 s.
    std::uint64_t biosTicks() const;
    // The first machine clock at which biosTicks() has reached the tick.
    static std::uint64_t clocksAtBiosTick(std::uint64_t tick);

    // Time passes until the deadline; keys typed meanwhile queue up.
    void waitUntil(std::uint64_t deadlineClocks);
    // Until the deadline or a key typed during the wait; true when a key ended it. Keys already
    // queued do not end it, and the key that does stays queued.
    bool waitForKeyUntil(std::uint64_t deadlineClocks);
    // A program that reads the keyboard without waiting found it empty.
    void idleAfterEmptyPoll();

    // Drawing of any kind: lets the front end tell a busy loop from one waiting for nothing.
    void noteDisplayWrite() { ++pc_.session.displayWrites; }

    // A short bell; the program goes on at once.
    void ringBell();

    // A key goes down: it is typed into the queue (a full queue drops it with a short beep, as
    // the BIOS does) and repeats until it comes up or another key goes down.
    void pressKey(Key key);
    void releaseKey(std::uint8_t scanCode);
    // Types the held key's repeats that have fallen due by now.
    void typeRepeatsDue();

    int waitForChild(int processId);

private:
    void throwIfEnded() const;

    MachineState& pc_;
    FrontEnd& frontEnd_;
};

}  // namespace machine
