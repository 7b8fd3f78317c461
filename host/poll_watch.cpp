// A loop of polls that draws nothing counts as idle from the last time it drew or saw a key.
#include "host/poll_watch.h"

namespace host {

namespace {

// A dialog that polls and draws nothing for two seconds of machine time waits for a key.
constexpr std::uint64_t kIdlePollClocks = 2 * machine::kTimerClocksPerSecond;

}  // namespace

void PollWatch::notePoll(const machine::MachineState& pc) {
    if (seen_ && pc.session.displayWrites == writesSeen_ && pc.keyboard.keysTyped == keysSeen_) return;
    seen_ = true;
    writesSeen_ = pc.session.displayWrites;
    keysSeen_ = pc.keyboard.keysTyped;
    busyAtClocks_ = pc.session.nowClocks;
}

bool PollWatch::idle(const machine::MachineState& pc) const {
    return pc.session.nowClocks - busyAtClocks_ >= kIdlePollClocks;
}

}  // namespace host
