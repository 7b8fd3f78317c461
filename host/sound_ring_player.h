// What the window's sound device plays out of the session's sound ring: the samples as they were
// made, softened by the gentle filter when it is on, at the player's volume, silent when muted. Kept apart from the
// device so that it can be tried without one.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "host/shared_session.h"

namespace host {

// A one-pole low-pass: a bare square wave is harsh in headphones, and this takes the edge off
// without changing what is played.
inline constexpr float kGentleFilterCutoffHz = 3000.0f;

struct GentleFilter {
    // The output so far. It follows the sound while the filter is off, so that switching it on
    // does not click.
    float level = 0.0f;
};

void applyGentleFilter(GentleFilter& filter, std::int16_t* samples, std::size_t count, bool on);

// The player's choices, changed by the window's keys while the device plays.
struct Listening {
    std::atomic<bool> muted{false};
    std::atomic<bool> filtered{false};
    std::atomic<int> quieterSteps{0};  // each halves the loudness
    GentleFilter filter;  // only the device's thread touches it
};

// Fills out with count samples: what the ring holds, then silence for samples not made yet,
// which are not counted as played, so machine time waits for a slow program. Muted, the
// samples are taken and counted all the same, so that time goes on as before.
void playFromRing(SoundRing& ring, Listening& listening, std::int16_t* out, std::size_t count);

}  // namespace host
