// A music player on a headless session of its own, noting every entry the engine takes as
// machine time passes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "console/music.h"
#include "host/in_process_session.h"
#include "machine/machine.h"
#include "machine/music_engine.h"

namespace musictest {

inline constexpr std::uint64_t kTickClocks = machine::kMusicTimerDivisor;

// One queue entry as its five bytes say.
struct Entry {
    int kind = 1;  // 1 note (a tone or a rest), 0 gap
    int ticks = 0;
    int divisor = 0;
    bool operator==(const Entry&) const = default;
};

inline Entry note(int ticks, int divisor) { return {1, ticks, divisor}; }
inline Entry rest(int ticks) { return {1, ticks, 18}; }
inline Entry gap(int ticks) { return {0, ticks, 18}; }

inline std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << (e.kind == 1 ? "note(" : e.kind == 0 ? "gap(" : "kind?(") << e.ticks << ", " << e.divisor << ")";
}

// An entry the engine took, or (divisor 0) the tick at which it found the queue empty and stopped.
struct Taken {
    std::uint64_t tick = 0;  // engine ticks since it started
    int divisor = 0;
    int ticks = 0;
    bool operator==(const Taken&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Taken& t) {
    return out << "{tick " << t.tick << ", divisor " << t.divisor << ", " << t.ticks << " ticks}";
}

// Notes the entries the engine takes as machine time passes: a span that begins right after
// a tick sees what that tick did.
class EngineWatch {
public:
    std::vector<Taken> taken;

    void watch(host::InProcessFrontEnd& frontEnd, const machine::MachineState& pc) {
        frontEnd.eachSpan = [this, &pc](const machine::TimerState&, std::uint64_t) {
            const std::uint64_t since = pc.session.nowClocks - pc.music.startedAtClocks;
            if (since > 0 && since % kTickClocks == 0) {
                if (wasRunning_ && !machine::musicEngineRunning(pc.music)) {
                    taken.push_back({since / kTickClocks, 0, 0});
                } else if (machine::musicEngineRunning(pc.music) && pc.music.head != headSeen_) {
                    taken.push_back({since / kTickClocks, static_cast<int>(pc.timer.channel2Divisor),
                                     static_cast<int>(pc.music.ticksLeft)});
                }
            }
            wasRunning_ = machine::musicEngineRunning(pc.music);
            headSeen_ = pc.music.head;
        };
    }

private:
    bool wasRunning_ = false;
    std::uint16_t headSeen_ = 0;
};

class MusicTest : public testing::Test {
protected:
    MusicTest() { clock.watch(session.frontEnd(), pc); }

    host::HeadlessSession session;
    machine::MachineState& pc = session.pc();
    machine::Machine& machine = session.machine();
    EngineWatch clock;
    console::MusicPlayer music{machine};

    // The entries waiting in the queue, oldest first.
    std::vector<Entry> queued() const {
        std::vector<Entry> entries;
        const auto byte = [&](int i) { return pc.music.queue[(pc.music.head + i) % machine::kNoteQueueBytes]; };
        for (int at = 0; at + machine::kNoteEntryBytes <= pc.music.bytesHeld; at += machine::kNoteEntryBytes)
            entries.push_back({byte(at), byte(at + 1) | byte(at + 2) << 8, byte(at + 3) | byte(at + 4) << 8});
        return entries;
    }
};

}  // namespace musictest
