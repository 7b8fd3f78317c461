// When a headless session gives up on a wait: the rule that ends a wait for a key that nothing
// will type, shared by the headless front end and the in-process one.
#pragma once

#include <cstdint>

#include "machine/machine_state.h"

namespace host {

// A headless wait that nothing could ever end ends the session with this status.
inline constexpr int kHungExitStatus = 2;

// Tells a loop of empty polls that waits for a key from one that is busy: it is idle once it
// has drawn nothing and seen no key for two seconds of machine time.
class PollWatch {
public:
    // At the start of every wait of an empty poll. True when nothing has changed since the
    // last one: no drawing, no key.
    bool notePoll(const machine::MachineState& pc);
    bool idle(const machine::MachineState& pc) const;
    // Such a loop sees nothing new until the next script event (nextEventClocks, kForever for
    // none), the music engine's next tick, or, with no event left, the moment it counts as idle:
    // the deadline of one poll (pollDeadlineClocks) becomes that of as many polls, each as long,
    // as reach that moment.
    std::uint64_t idleDeadline(const machine::MachineState& pc, std::uint64_t pollDeadlineClocks,
                               std::uint64_t nextEventClocks) const;

private:
    bool seen_ = false;
    std::uint64_t writesSeen_ = 0;
    std::uint64_t keysSeen_ = 0;
    std::uint64_t busyAtClocks_ = 0;
};

}  // namespace host
