// A music player on a machine of its own whose time passes at once and runs the music engine
// at each of its ticks, as the sound output does, noting every entry the engine takes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "console/music.h"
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

class EngineClock : public machine::FrontEnd {
public:
    std::vector<Taken> taken;

    void letTimePass(machine::MachineState& pc, std::uint64_t deadlineClocks, machine::WakeOn) override {
        while (pc.session.nowClocks < deadlineClocks) {
            if (!machine::musicEngineRunning(pc.music)) {
                if (deadlineClocks == machine::kForever) {
                    pc.session.ended = true;  // nothing could ever end the wait
                    return;
                }
                pc.session.nowClocks = deadlineClocks;
                return;
            }
            const std::uint64_t next = machine::nextMusicTickClocks(pc);
            if (next > deadlineClocks) {
                pc.session.nowClocks = deadlineClocks;
                return;
            }
            pc.session.nowClocks = next;
            const std::uint16_t bytesBefore = pc.music.bytesHeld;
            machine::musicEngineTick(pc);
            const std::uint64_t tick = (next - pc.music.startedAtClocks) / kTickClocks;
            if (!machine::musicEngineRunning(pc.music)) {
                taken.push_back({tick, 0, 0});
            } else if (pc.music.bytesHeld != bytesBefore) {
                taken.push_back(
                    {tick, static_cast<int>(pc.timer.channel2Divisor), static_cast<int>(pc.music.ticksLeft)});
            }
        }
    }
    void speakerChanged(machine::MachineState&) override {}
    int waitForChild(machine::MachineState&, int) override { return 0; }
};

class MusicTest : public testing::Test {
protected:
    std::unique_ptr<machine::MachineState> state = std::make_unique<machine::MachineState>();
    machine::MachineState& pc = *state;
    EngineClock clock;
    machine::Machine machine{pc, clock};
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
