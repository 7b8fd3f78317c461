// Virtual time: a wait moves the clock straight to its deadline, stopping at script events.
#include "host/headless_front_end.h"

#include <cstdio>

namespace host {

namespace {

// A dialog that polls and draws nothing for two seconds of machine time waits for a key.
constexpr std::uint64_t kIdlePollClocks = 2 * machine::kTimerClocksPerSecond;
constexpr int kHungExitStatus = 2;

}  // namespace

void HeadlessFrontEnd::letTimePass(machine::MachineState& pc, std::uint64_t deadlineClocks, machine::WakeOn wake) {
    const std::uint64_t keysBefore = pc.keyboard.keysTyped;
    if (wake == machine::WakeOn::emptyPoll &&
        (!pollSeen_ || pc.session.displayWrites != pollWritesSeen_ || keysBefore != pollKeysSeen_)) {
        pollSeen_ = true;
        pollWritesSeen_ = pc.session.displayWrites;
        pollKeysSeen_ = keysBefore;
        pollBusyAtClocks_ = pc.session.nowClocks;
    }
    while (!sessionOver(pc)) {
        if (wake != machine::WakeOn::deadline && pc.keyboard.keysTyped != keysBefore) return;
        if (pc.session.nowClocks >= deadlineClocks) return;
        if (nextEventClocks(pc) == machine::kForever &&
            (deadlineClocks == machine::kForever ||
             (wake == machine::WakeOn::emptyPoll && pc.session.nowClocks - pollBusyAtClocks_ >= kIdlePollClocks))) {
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
