// The note queue and the engine's counters, kept in the shared machine so that the sound output
// can run the engine while the program that queued the notes goes on.
#pragma once

#include <atomic>
#include <cstdint>

namespace machine {

inline constexpr int kNoteQueueBytes = 192;
inline constexpr int kNoteEntryBytes = 5;
inline constexpr int kNoteQueueFullAbove = 187;

struct MusicState {
    std::uint8_t queue[kNoteQueueBytes] = {};
    std::uint16_t head = 0;       // byte where the next entry to play begins
    std::uint16_t bytesHeld = 0;
    std::uint32_t ticksLeft = 0;  // of the sound playing now
    std::uint32_t noteEntriesWaiting = 0;
    bool running = false;
    std::uint64_t startedAtClocks = 0;  // the engine's ticks fall 2048, 4096, ... clocks after it
    // Taken for the bytes of one entry and its counters: the timer may strike at any moment.
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
};

}  // namespace machine
