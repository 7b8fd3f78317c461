// The speaker's samples: pitch, length, silence, the bell, the joins between notes, and the
// music engine's ticks at their exact clocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "host/speaker_sound.h"
#include "machine/music_engine.h"

namespace {

using machine::kTimerClocksPerSecond;

// Renders timer states into 16-bit samples and measures the result by counting zero crossings,
// runs of one sign and stretches of zeros. A sound object carries the position in time and in the
// wave from one call to the next, and the end of each span is an absolute clock, not a length, so
// successive calls on one object must go forward in time. The last test lets the music engine
// change the timer while time passes and looks for each change at the sample of its tick.
constexpr std::uint8_t kGateOpen = 0x03;

// Both low bits of port61 are set unless a test passes another value, so by default the tone is
// audible.
machine::TimerState tone(std::uint32_t divisor, std::uint8_t port61 = kGateOpen) {
    machine::TimerState timer;
    timer.channel2Divisor = divisor;
    timer.channel2Control = 0xB6;
    timer.port61 = port61;
    return timer;
}

// Rising crossings of zero, a whole period each.
int risingCrossings(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    int crossings = 0;
    // Starts at 1 at the earliest, since each sample is compared with the one before it.
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i)
        if (samples[i - 1] <= 0 && samples[i] > 0) ++crossings;
    return crossings;
}

// A fresh sound object starts at clock 0, so toClocks is also the length of the span.
std::vector<std::int16_t> render(const machine::TimerState& timer, std::uint64_t toClocks) {
    host::SpeakerSound sound;
    std::vector<std::int16_t> samples;
    host::renderSpeaker(sound, timer, toClocks, &samples);
    return samples;
}

TEST(SpeakerSound, OneSecondIsSampleRateSamplesAndThePitchIsTheTimersDivisor) {
    const struct {
        std::uint32_t divisor;
        // The clock rate over the divisor, in whole hertz: 1193180 / 2711 is 440.1, and 1193180 /
        // 151 is 7901.9.
        int hz;
    } cases[] = {{2711, 440}, {1140, 1046}, {13715, 87}, {151, 7902}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.divisor);
        const std::vector<std::int16_t> samples = render(tone(c.divisor), kTimerClocksPerSecond);
        ASSERT_EQ(samples.size(), host::kSampleRate);
        EXPECT_NEAR(risingCrossings(samples, 0, samples.size()), c.hz, 1);
        // A square wave: as long high as low.
        long sum = 0;
        for (std::int16_t s : samples) sum += s;
        // The mean need not be exactly zero, as the second may end in the middle of a period.
        EXPECT_LT(std::abs(sum) / static_cast<long>(samples.size()), 100);
    }
}

TEST(SpeakerSound, IsSilentWithTheGateClosedAndOutsideHearing) {
    const struct {
        const char* what;
        machine::TimerState timer;
    } cases[] = {
        {"gate closed", tone(2711, 0x00)},
        {"timer gated but not connected", tone(2711, 0x01)},
        {"connected but not gated", tone(2711, 0x02)},
        {"the music engine's gap, 66 kHz", tone(machine::kSilentDivisor)},
        {"the idle timer, 18.2 Hz", tone(65536)},
    };
    for (const auto& c : cases) {
        const std::vector<std::int16_t> samples = render(c.timer, kTimerClocksPerSecond / 10);
        EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; })) << c.what;
    }
}

TEST(SpeakerSound, TheBellSoundsUntilItsEndOverAClosedGate) {
    machine::TimerState timer = tone(2711, 0x00);
    // The gate stays closed throughout, so whatever is heard in the first quarter of a second is
    // the bell.
    timer.bellEndsAtClocks = kTimerClocksPerSecond / 4;
    const std::vector<std::int16_t> samples = render(timer, kTimerClocksPerSecond / 2);
    const std::size_t bellEnd = host::kSampleRate / 4;
    // The bell has its own pitch, 896 Hz, which gives 224 periods in a quarter of a second; the
    // timer's divisor would give about 110.
    EXPECT_NEAR(risingCrossings(samples, 0, bellEnd), 896 / 4, 1);
    EXPECT_TRUE(std::all_of(samples.begin() + bellEnd + 1, samples.end(), [](std::int16_t s) { return s == 0; }));
}

TEST(SpeakerSound, SpansOfAnyLengthJoinIntoTheSameSamples) {
    const machine::TimerState timer = tone(2711);
    const std::vector<std::int16_t> whole = render(timer, 100000);
    host::SpeakerSound sound;
    std::vector<std::int16_t> pieces;
    // The ends run 7, 11, 17, 26, 40 and so on. A sample lasts about 24.9 clocks, so the first
    // spans are shorter than one sample and a later call has to complete it.
    for (std::uint64_t to = 7; to < 100000; to = to * 3 / 2 + 1) host::renderSpeaker(sound, timer, to, &pieces);
    // The loop stops short of 100000; this span brings the pieces to the same end as the whole.
    host::renderSpeaker(sound, timer, 100000, &pieces);
    EXPECT_EQ(pieces, whole);
}

TEST(SpeakerSound, AToneLastsFromTheGateOpeningToItsClosingToTheSample) {
    host::SpeakerSound sound;
    std::vector<std::int16_t> samples;
    const std::uint64_t on = kTimerClocksPerSecond / 10;
    const std::uint64_t off = on + kTimerClocksPerSecond / 2;
    host::renderSpeaker(sound, tone(2711, 0x00), on, &samples);
    host::renderSpeaker(sound, tone(2711), off, &samples);
    // Rendering goes on past the closing, so that a tone that failed to stop would show up.
    host::renderSpeaker(sound, tone(2711, 0x00), off + kTimerClocksPerSecond / 10, &samples);
    const auto first = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
    const auto last = std::find_if(samples.rbegin(), samples.rend(), [](std::int16_t s) { return s != 0; });
    ASSERT_NE(first, samples.end());
    // Clock 119318 is exactly sample 4800, so no tolerance is needed here.
    EXPECT_EQ(first - samples.begin(), host::kSampleRate / 10);
    // Counting back from rend gives the index of the last sounding sample plus one, here about
    // 4800 + 24000 = 28800.
    EXPECT_NEAR(samples.rend() - last, host::kSampleRate / 10 + host::kSampleRate / 2, 1);
}

// Runs of one sign, in samples: half-waves.
std::vector<int> halfWaves(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    std::vector<int> runs;
    int run = 0;
    for (std::size_t i = from; i < to; ++i) {
        // Zero counts as low, so a silent sample does not split a low half-wave.
        if (i > from && (samples[i] > 0) != (samples[i - 1] > 0)) {
            runs.push_back(run);
            run = 0;
        }
        ++run;
    }
    // The run still open at the end is left out, because its full length is unknown.
    return runs;
}

TEST(SpeakerSound, ANewNoteGoesOnFromTheSamePointOfTheWaveWithoutAShortHalfWave) {
    // Legato from 440 Hz to 262 Hz, the change falling in the middle of the low half-wave.
    host::SpeakerSound sound;
    std::vector<std::int16_t> samples;
    // Twenty whole periods and three quarters of another: 54220 + 2033 = 56253 clocks. The wave
    // starts high, so its low half is centred on the three-quarter point.
    const std::uint64_t change = 2711 * 20 + 2711 * 3 / 4;
    host::renderSpeaker(sound, tone(2711), change, &samples);
    host::renderSpeaker(sound, tone(4554), change + 4554 * 20, &samples);
    const std::size_t changeSample = change * host::kSampleRate / kTimerClocksPerSecond;
    const std::vector<int> runs = halfWaves(samples, changeSample - 200, changeSample + 200);
    // 1355 * 48000 / 1193180 gives 54 samples; the check allows one fewer, for rounding to whole
    // samples.
    const int shortest = 2711 / 2 * 48000 / 1193180;  // a half-wave of the higher note, in samples
    // The first run is skipped because the window may begin in the middle of it.
    for (std::size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_GE(runs[i], shortest - 1) << i;
}

TEST(SpeakerSound, SkippedSpansMakeNoSamplesButKeepTime) {
    host::SpeakerSound sound;
    // Without a vector the samples are discarded, but the clock still advances.
    host::renderSpeaker(sound, tone(2711), kTimerClocksPerSecond, nullptr);
    EXPECT_EQ(sound.renderedClocks, kTimerClocksPerSecond);
    std::vector<std::int16_t> samples;
    host::renderSpeaker(sound, tone(2711), 2 * kTimerClocksPerSecond, &samples);
    // Only the second second is delivered; had the skipped one not moved the clock, there would be
    // twice as many samples.
    EXPECT_NEAR(static_cast<double>(samples.size()), host::kSampleRate, 1);
}

// The renderer works on both the sound and the samples, so they live here beside the machine for
// as long as time passes.
struct MusicMachine {
    std::unique_ptr<machine::MachineState> pc = std::make_unique<machine::MachineState>();
    host::SpeakerSound sound;
    std::vector<std::int16_t> samples;
};

TEST(SpeakerSound, TheMusicEngineTicksAtItsExactClocksInsideTheRendering) {
    MusicMachine m;
    machine::MachineState& pc = *m.pc;
    // Each entry gives its kind, its length in ticks and its divisor. All three are queued before
    // the start, so the engine finds the next one whenever an entry runs out.
    ASSERT_TRUE(machine::queueNoteEntry(pc.music, {machine::EntryKind::note, 10, 2711}));
    ASSERT_TRUE(machine::queueNoteEntry(pc.music, {machine::EntryKind::gap, 5, machine::kSilentDivisor}));
    ASSERT_TRUE(machine::queueNoteEntry(pc.music, {machine::EntryKind::note, 20, 1356}));
    machine::startMusicEngine(pc);

    // A tenth of a second is 119318 clocks, or 58 ticks of 2048, enough to pass the tick that
    // finds the queue empty.
    machine::passMachineTime(pc, kTimerClocksPerSecond / 10, host::speakerRenderer(m.sound, &m.samples));
    EXPECT_EQ(pc.session.nowClocks, kTimerClocksPerSecond / 10);
    EXPECT_FALSE(machine::musicEngineRunning(pc.music));  // it ran dry and stopped itself
    EXPECT_EQ(pc.timer.port61 & kGateOpen, 0);

    // Tick k falls at 2048 k. The first takes the 10-tick note, tick 11 the gap, tick 16 the
    // 20-tick note, tick 36 finds the queue empty.
    auto sampleAt = [](std::uint64_t tick) { return (tick * 2048 * host::kSampleRate + 1193179) / 1193180; };
    auto silent = [&](std::size_t from, std::size_t to) {
        return std::all_of(m.samples.begin() + from, m.samples.begin() + to, [](std::int16_t s) { return s == 0; });
    };
    EXPECT_TRUE(silent(0, sampleAt(1) - 1));
    // Tick 1 falls at sample 82.4, rounded up to 83, the first sample that can carry the note.
    EXPECT_NE(m.samples[sampleAt(1)], 0);
    // Ten ticks are 20480 clocks, about 7.6 periods of this note.
    EXPECT_NEAR(risingCrossings(m.samples, sampleAt(1), sampleAt(11)), 10 * 2048 / 2711.0, 1);
    // One sample at either edge is left out, since a tick can fall inside it.
    EXPECT_TRUE(silent(sampleAt(11) + 1, sampleAt(16) - 1));
    EXPECT_NEAR(risingCrossings(m.samples, sampleAt(16), sampleAt(36)), 20 * 2048 / 1356.0, 1);
    EXPECT_TRUE(silent(sampleAt(36) + 1, m.samples.size()));
}

}  // namespace
