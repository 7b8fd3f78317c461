// The note queue under its lock, and the engine that plays it one timer tick at a time.
#include "machine/music_engine.h"

#include "machine/timer.h"

namespace machine {

namespace {

// Notes wait as five-byte entries in a ring in shared memory, and each timer tick counts down the
// current sound or takes the next entry and sets channel 2 to its divisor. A spin lock guards the
// ring and its counters, because the queueing program and the ticking side may run at once.
// Starting speeds up channel 0 and opens the speaker gate; stopping, by call or when a tick finds
// the ring empty, clears the queue and undoes both.
class QueueLock {
public:
    explicit QueueLock(MusicState& music) : music_(music) {
        // Spins until the flag was clear. The lock is not recursive: taking it twice in one call
        // chain would hang.
        while (music_.busy.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~QueueLock() { music_.busy.clear(std::memory_order_release); }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

private:
    MusicState& music_;
};

// Channel 0 as a rate generator, low byte then high; a count of 0 is the full 65536.
void programChannel0(TimerState& timer, std::uint32_t divisor) {
    timerPortWrite(timer, kTimerControlPort, 0x36);
    timerPortWrite(timer, kTimerChannel0Port, static_cast<std::uint8_t>(divisor & 0xFF));
    timerPortWrite(timer, kTimerChannel0Port, static_cast<std::uint8_t>(divisor >> 8 & 0xFF));
}

// Channel 2 was set to a square wave taking low then high when the engine started.
void setChannel2(TimerState& timer, std::uint16_t divisor) {
    timerPortWrite(timer, kTimerChannel2Port, static_cast<std::uint8_t>(divisor & 0xFF));
    timerPortWrite(timer, kTimerChannel2Port, static_cast<std::uint8_t>(divisor >> 8));
}

void setSpeakerGate(TimerState& timer, bool open) {
    // Read first, so that the other bits of port 61h keep their values.
    const std::uint8_t port61 = timerPortRead(timer, kSpeakerGatePort);
    timerPortWrite(timer, kSpeakerGatePort,
                   open ? static_cast<std::uint8_t>(port61 | kSpeakerGateBits)
                        : static_cast<std::uint8_t>(port61 & ~kSpeakerGateBits));
}

}  // namespace

bool queueNoteEntry(MusicState& music, NoteEntry entry) {
    QueueLock lock(music);
    // At 187 bytes held, one more entry fills the ring exactly to 192; at 188 it would overwrite
    // the oldest.
    if (music.bytesHeld > kNoteQueueFullAbove) return false;
    const std::uint8_t bytes[kNoteEntryBytes] = {
        static_cast<std::uint8_t>(entry.kind),
        static_cast<std::uint8_t>(entry.lengthTicks & 0xFF), static_cast<std::uint8_t>(entry.lengthTicks >> 8),
        static_cast<std::uint8_t>(entry.divisor & 0xFF), static_cast<std::uint8_t>(entry.divisor >> 8),
    };
    // 192 is no multiple of 5, so an entry may straddle the end: one starting at 190 uses bytes
    // 190, 191, 0, 1 and 2.
    int at = (music.head + music.bytesHeld) % kNoteQueueBytes;
    for (std::uint8_t byte : bytes) {
        music.queue[at] = byte;
        at = (at + 1) % kNoteQueueBytes;
    }
    music.bytesHeld = static_cast<std::uint16_t>(music.bytesHeld + kNoteEntryBytes);
    if (entry.kind == EntryKind::note) ++music.noteEntriesWaiting;
    return true;
}

bool musicEngineRunning(const MusicState& music) { return music.running; }

std::uint64_t nextMusicTickClocks(const MachineState& pc, std::uint32_t ticksAhead) {
    const std::uint64_t since = pc.session.nowClocks - pc.music.startedAtClocks;
    // Counted from the start, so ticks keep their phase: 5000 clocks in, two ticks have passed and
    // the next falls at 6144. Exactly on a tick, the answer is the one after it.
    return pc.music.startedAtClocks + (since / kMusicTimerDivisor + ticksAhead) * kMusicTimerDivisor;
}

void startMusicEngine(MachineState& pc) {
    {
        QueueLock lock(pc.music);
        // Starting a running engine changes nothing, so the current sound and the tick phase
        // survive.
        if (pc.music.running) return;
        pc.music.running = true;
        pc.music.ticksLeft = 1;  // the first tick takes the first entry
        pc.music.startedAtClocks = pc.session.nowClocks;
    }
    programChannel0(pc.timer, kMusicTimerDivisor);
    timerPortWrite(pc.timer, kTimerControlPort, 0xB6);
    setSpeakerGate(pc.timer, true);
}

void stopMusicEngine(MachineState& pc) {
    {
        QueueLock lock(pc.music);
        pc.music.head = 0;
        pc.music.bytesHeld = 0;
        pc.music.ticksLeft = 0;
        pc.music.noteEntriesWaiting = 0;
        pc.music.running = false;
    }
    setSpeakerGate(pc.timer, false);
    programChannel0(pc.timer, 65536);
}

void musicEngineTick(MachineState& pc) {
    MusicState& music = pc.music;
    bool queueEmpty = false;
    {
        QueueLock lock(music);
        if (!music.running) return;
        if (music.ticksLeft > 0) --music.ticksLeft;
        // The sound still has ticks to run. Lengths 0 and 1 both last one tick, since either lets
        // the next tick take a new entry.
        if (music.ticksLeft > 0) return;
        if (music.bytesHeld == 0) {
            // Only noted here: stopMusicEngine takes the same lock, so calling it inside this
            // block would spin forever.
            queueEmpty = true;
        } else {
            std::uint8_t bytes[kNoteEntryBytes];
            for (std::uint8_t& byte : bytes) {
                byte = music.queue[music.head];
                music.head = static_cast<std::uint16_t>((music.head + 1) % kNoteQueueBytes);
            }
            music.bytesHeld = static_cast<std::uint16_t>(music.bytesHeld - kNoteEntryBytes);
            music.ticksLeft = static_cast<std::uint32_t>(bytes[1] | bytes[2] << 8);
            setChannel2(pc.timer, static_cast<std::uint16_t>(bytes[3] | bytes[4] << 8));
            // Gaps were not counted when queued, so only notes lower the count.
            if (bytes[0] == static_cast<std::uint8_t>(EntryKind::note) && music.noteEntriesWaiting > 0)
                --music.noteEntriesWaiting;
        }
    }
    if (queueEmpty) stopMusicEngine(pc);
}

std::uint32_t countdownTicks(const MusicState& music) {
    // The tick that brings ticksLeft to 0 also takes an entry, so it is left out: with 5 left, 4
    // ticks merely count down.
    return music.running && music.ticksLeft > 1 ? music.ticksLeft - 1 : 0;
}

void musicEngineCountDown(MusicState& music, std::uint32_t ticks) {
    QueueLock lock(music);
    // ticks must not exceed countdownTicks(): that leaves at least 1, so the next real tick still
    // takes the entry, and a larger number could wrap the unsigned counter.
    music.ticksLeft -= ticks;
}

}  // namespace machine
