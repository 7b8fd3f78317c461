// A square wave integrated clock by clock over each sample: edges fall between samples in the
// right proportion, so tones keep their pitch and do not alias into whistles.
#include "host/speaker_sound.h"

#include <algorithm>

#include "machine/timer.h"

namespace host {

namespace {

// Outside hearing the speaker stays still: the music engine's gaps (divisor 18, 66 kHz) must not
// fold back below half the sample rate, and the timer's idle 18.2 Hz, still in channel 2 when
// an engine opens the gate a tick before its first note, must not knock.
constexpr std::uint32_t kLowestAudibleHz = 20;
constexpr std::uint32_t kHighestAudibleHz = 20000;
constexpr std::int64_t kAmplitude = 8000;

// The divisor of the wave heard at machine time t, 0 for silence.
std::uint32_t soundingDivisor(const machine::TimerState& timer, std::uint64_t atClocks) {
    const std::uint32_t divisor = machine::speakerDivisorAt(timer, atClocks);
    if (divisor == 0) return 0;
    const std::uint64_t hz = machine::kTimerClocksPerSecond / divisor;
    if (hz < kLowestAudibleHz || hz > kHighestAudibleHz) return 0;
    return divisor;
}

// High clocks in [0, x) of a wave that is high for the first half (rounded up) of each period.
std::uint64_t highClocksBefore(std::uint64_t x, std::uint32_t period) {
    const std::uint64_t high = (period + 1) / 2;
    return x / period * high + std::min<std::uint64_t>(x % period, high);
}

void enterPeriod(SpeakerSound& sound, std::uint32_t period) {
    if (period == sound.periodClocks) return;
    // A new tone takes over at the same point of its own cycle: no half-waves cut short.
    if (period != 0 && sound.periodClocks != 0) {
        sound.phaseClocks = static_cast<std::uint32_t>(std::uint64_t{sound.phaseClocks} * period / sound.periodClocks);
    } else if (period != 0) {
        sound.phaseClocks = 0;
    }
    sound.periodClocks = period;
}

}  // namespace

std::uint64_t sampleStartClocks(std::uint64_t sampleIndex) {
    return sampleIndex * machine::kTimerClocksPerSecond / kSampleRate;
}

void renderSpeaker(SpeakerSound& sound, const machine::TimerState& timer, std::uint64_t toClocks,
                   std::vector<std::int16_t>* samples) {
    if (samples == nullptr) {
        sound.renderedClocks = std::max(sound.renderedClocks, toClocks);
        sound.samplesMade = sound.renderedClocks * kSampleRate / machine::kTimerClocksPerSecond;
        sound.partialSum = 0;
        return;
    }
    while (sound.renderedClocks < toClocks) {
        const std::uint64_t from = sound.renderedClocks;
        const std::uint64_t sampleEnd = sampleStartClocks(sound.samplesMade + 1);
        std::uint64_t spanEnd = std::min(sampleEnd, toClocks);
        if (from < timer.bellEndsAtClocks) spanEnd = std::min(spanEnd, timer.bellEndsAtClocks);

        enterPeriod(sound, soundingDivisor(timer, from));
        const std::uint64_t length = spanEnd - from;
        if (const std::uint32_t period = sound.periodClocks; period != 0) {
            const std::uint64_t high = highClocksBefore(sound.phaseClocks + length, period) -
                                       highClocksBefore(sound.phaseClocks, period);
            sound.partialSum += 2 * static_cast<std::int64_t>(high) - static_cast<std::int64_t>(length);
            sound.phaseClocks = static_cast<std::uint32_t>((sound.phaseClocks + length) % period);
        }
        sound.renderedClocks = spanEnd;

        if (spanEnd == sampleEnd) {
            const auto sampleClocks = static_cast<std::int64_t>(sampleEnd - sampleStartClocks(sound.samplesMade));
            samples->push_back(static_cast<std::int16_t>(sound.partialSum * kAmplitude / sampleClocks));
            sound.partialSum = 0;
            ++sound.samplesMade;
        }
    }
}

machine::TimerSpan speakerRenderer(SpeakerSound& sound, std::vector<std::int16_t>* samples) {
    return [&sound, samples](const machine::TimerState& timer, std::uint64_t untilClocks) {
        renderSpeaker(sound, timer, untilClocks, samples);
    };
}

}  // namespace host
