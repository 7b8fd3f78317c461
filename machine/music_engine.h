// The sound engine that a music-playing program hooks onto the timer interrupt: it takes notes
// from a small queue and sets the speaker's tone, one timer tick at a time.
#pragma once

#include <cstdint>

#include "machine/machine_state.h"
#include "machine/music_state.h"

namespace machine {

// While music plays the timer runs at divisor 2048: a tick every 2048/1193180 s.
inline constexpr std::uint32_t kMusicTimerDivisor = 2048;
inline constexpr std::uint16_t kSilentDivisor = 18;  // far above hearing, with the speaker on

enum class EntryKind : std::uint8_t { gap = 0, note = 1 };

struct NoteEntry {
    EntryKind kind = EntryKind::note;
    std::uint16_t lengthTicks = 0;
    std::uint16_t divisor = 0;
};

// Returns false when the queue holds more than 187 of its 192 bytes.
bool queueNoteEntry(MusicState& music, NoteEntry entry);
bool musicEngineRunning(const MusicState& music);

// Hooks the engine onto the timer and opens the speaker gate.
void startMusicEngine(MachineState& pc);
// Empties the queue, closes the gate and puts the timer back.
void stopMusicEngine(MachineState& pc);
// One timer tick of the engine; the passing of machine time calls it at every channel-0 period.
void musicEngineTick(MachineState& pc);
// How many ticks from the next one on only count the sound playing now down, changing nothing
// else; and those ticks taken at once.
std::uint32_t countdownTicks(const MusicState& music);
void musicEngineCountDown(MusicState& music, std::uint32_t ticks);
// The machine time of the engine's next tick after now, or of the ticksAhead-th.
std::uint64_t nextMusicTickClocks(const MachineState& pc, std::uint32_t ticksAhead = 1);

}  // namespace machine
