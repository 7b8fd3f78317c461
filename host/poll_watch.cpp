// A loop of polls that draws nothing counts as idle from the last time it drew or saw a key.
#include "host/poll_watch.h"

#include <algorithm>

#include "machine/machine.h"
#include "machine/music_engine.h"

namespace host {

namespace {

// A dialog that polls and draws nothing for two seconds of machine time waits for a key.
constexpr std::uint64_t kIdlePollClocks = 2 * machine::kTimerClocksPerSecond;

}  // namespace

bool PollWatch::notePoll(const machine::MachineState& pc) {
    // A held key's repeats keep nothing going: once nothing more will come, nobody lets it go.
    const std::uint64_t keysPressed = pc.keyboard.keysTyped - pc.keyboard.repeatsTyped;
    if (seen_ && pc.session.displayWrites == writesSeen_ && keysPressed == keysSeen_) return true;
    seen_ = true;
    writesSeen_ = pc.session.displayWrites;
    keysSeen_ = keysPressed;
    busyAtClocks_ = pc.session.nowClocks;
    return false;
}

std::uint64_t PollWatch::idleDeadline(const machine::MachineState& pc, std::uint64_t pollDeadlineClocks,
                                      std::uint64_t nextEventClocks) const {
    const std::uint64_t now = pc.session.nowClocks;
    const std::uint64_t step = pollDeadlineClocks - now;
    std::uint64_t until = nextEventClocks == machine::kForever ? busyAtClocks_ + kIdlePollClocks : nextEventClocks;
    if (machine::musicEngineRunning(pc.music)) until = std::min(until, machine::nextMusicTickClocks(pc));
    if (until <= now || step == 0) return pollDeadlineClocks;
    return now + (until - now + step - 1) / step * step;
}

bool PollWatch::idle(const machine::MachineState& pc) const {
    return pc.session.nowClocks - busyAtClocks_ >= kIdlePollClocks;
}

}  // namespace host
