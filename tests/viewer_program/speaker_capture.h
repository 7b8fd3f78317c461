// Reading back what SKI_AUDIO recorded and holding it against a list of timer-tick sounds: the
// pitch of every tone to a fraction of a timer clock, every length to a tick, the gaps silent.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace viewertest {

inline constexpr std::uint64_t kClocksPerSecond = 1193180;
inline constexpr std::uint64_t kEngineTickClocks = 2048;
inline constexpr std::uint64_t kSampleRate = 48000;

// A tone (divisor above 0) or a silence of a number of engine ticks. A note entry is a tone or
// a rest; the silence articulation puts after a tone is no note entry.
struct Sound {
    int divisor = 0;
    int ticks = 0;
    bool noteEntry = true;
};

// The samples of a 16-bit mono recording at 48000 a second; fails the test on another format.
std::vector<std::int16_t> readRecording(const std::filesystem::path& path);

// The first machine clock of sample n, and the first sample that starts at or after a clock.
std::uint64_t sampleStartClocks(std::uint64_t sample);
std::uint64_t firstSampleFrom(std::uint64_t clocks);

struct TuneHeard {
    std::uint64_t startClocks = 0;  // where the first tone began
    std::uint64_t endClocks = 0;    // where the last sound ended
};

// Finds the first sound at or after fromSample and checks that the sounds follow from there,
// each right after the one before, and that silence follows the last up to silentUntilSample.
// Records failures in the running test.
TuneHeard expectTune(const std::vector<std::int16_t>& samples, std::size_t fromSample,
                     const std::vector<Sound>& sounds, std::size_t silentUntilSample);

// The machine time at which a foreground string that queued these sounds, the last of the
// tune, handed control back: when its next-to-last note entry had one tick left.
std::uint64_t lastStringReturnClocks(const TuneHeard& heard, const std::vector<Sound>& sounds);

}  // namespace viewertest
