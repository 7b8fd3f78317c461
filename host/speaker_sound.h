// The PC speaker as sound: the timer's channel 2 and the gate of port 61h over machine time,
// turned into 16-bit samples. Shared by the window's sound output and the WAV writer.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/machine_state.h"
#include "machine/timer.h"

namespace host {

inline constexpr std::uint32_t kSampleRate = 48000;

// Where the wave stands. It lives in the shared session, so that a child program continues the
// very wave its parent left off.
struct SpeakerSound {
    std::uint64_t renderedClocks = 0;  // machine time the samples made so far reach
    std::uint64_t samplesMade = 0;
    std::int64_t partialSum = 0;       // +1 for each high clock, -1 for each low one, of the sample being made
    std::uint32_t phaseClocks = 0;     // position within the period now sounding
    std::uint32_t periodClocks = 0;    // 0 while silent
};

// The first machine clock of sample n.
std::uint64_t sampleStartClocks(std::uint64_t sampleIndex);

// Renders from sound.renderedClocks to toClocks with the timer as it stands now (a program
// changes it only while machine time stands still). Finished samples are appended; with no
// vector the span is only skipped over.
void renderSpeaker(SpeakerSound& sound, const machine::TimerState& timer, std::uint64_t toClocks,
                   std::vector<std::int16_t>* samples);

// The speaker rendered span by span as machine time passes (machine::passMachineTime).
machine::TimerSpan speakerRenderer(SpeakerSound& sound, std::vector<std::int16_t>* samples);

}  // namespace host
