// Virtual time: a wait moves the clock straight to its deadline, stopping at script events.
#include "host/headless_front_end.h"

#include <cstdio>

namespace host {

void HeadlessFrontEnd::letTimePass(machine::MachineState& pc, std::uint64_t deadlineClocks, machine::WakeOn wake) {
    const std::uint64_t keysBefore = pc.keyboard.keysTyped;
    // A loop that only polls lets the time of all its polls pass at once; script events still
    // stop it at their own time.
    if (wake == machine::WakeOn::emptyPoll && polls_.notePoll(pc))
        deadlineClocks = polls_.idleDeadline(pc, deadlineClocks, nextEventClocks());
    while (!sessionOver(pc)) {
        if (wake != machine::WakeOn::deadline && pc.keyboard.keysTyped != keysBefore) return;
        if (pc.session.nowClocks >= deadlineClocks) return;
        if (nextEventClocks() == machine::kForever &&
            (deadlineClocks == machine::kForever || (wake == machine::WakeOn::emptyPoll && polls_.idle(pc)))) {
            endHung(pc);
            return;
        }
        advanceTo(pc, deadlineClocks);
    }
}

void HeadlessFrontEnd::endHung(machine::MachineState& pc) {
    char why[160];
    std::snprintf(why, sizeof why, "waiting for a key at %.3f s of machine time, but the script has no more events",
                  static_cast<double>(pc.session.nowClocks) / machine::kTimerClocksPerSecond);
    endSession(pc, kHungExitStatus, why);
}

}  // namespace host
