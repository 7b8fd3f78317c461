/*
 * Checks recorded speaker sound against an expected list of tones and rests by measuring where the
 * wave's edges fall. readRecording turns a WAV file into samples; expectTune finds the first one
 * that isn't 0 and lays the sounds end to end from there. It keeps time in timer clocks and turns
 * each boundary into samples only to look at the recording, so rounding doesn't add up.
 * lastStringReturnClocks needs the TuneHeard that expectTune gives and walks the same list again.
 * Mismatches are recorded as test failures.
 */
#include "tests/viewer_program/speaker_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace viewertest {

namespace {

// Reads the bytes from the highest down: 0x80, 0xBB gives 0xBB80 = 48000. at() throws on a read
// past the end.
std::uint32_t little(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
    return value;
}

// Where a rising edge falls, in clocks, between samples n - 1 (below zero) and n (not). The
// recording integrates the wave over each sample, so a sample holding the edge tells how much
// of it was high.
double risingEdgeClocks(const std::vector<std::int16_t>& samples, std::size_t n, double amplitude) {
    // A sample n - 1 that isn't fully low already holds part of the high half, so the edge is in
    // it; otherwise it is in n.
    const std::size_t holder = samples[n - 1] > -amplitude ? n - 1 : n;
    // 0 at -amplitude and 1 at +amplitude: with 8000, a sample of -4000 is a quarter high, which
    // puts the edge a quarter of a sample before its end.
    const double highPart = (samples[holder] + amplitude) / (2 * amplitude);
    const auto length = static_cast<double>(sampleStartClocks(holder + 1) - sampleStartClocks(holder));
    return static_cast<double>(sampleStartClocks(holder + 1)) - highPart * length;
}

void expectTone(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to, int divisor) {
    std::size_t zeros = 0;
    for (std::size_t n = from; n < to; ++n) {
        // A single 0 can be an edge halfway through a sample; three in a row are taken as silence.
        zeros = samples[n] == 0 ? zeros + 1 : 0;
        if (zeros == 3) {
            ADD_FAILURE() << "the tone falls silent at sample " << n;
            return;
        }
    }
    double amplitude = 0;
    for (std::size_t n = from; n < to; ++n) amplitude = std::max(amplitude, std::abs(static_cast<double>(samples[n])));
    std::vector<double> edges;
    for (std::size_t n = from + 1; n < to; ++n)
        if (samples[n - 1] < 0 && samples[n] >= 0) edges.push_back(risingEdgeClocks(samples, n, amplitude));
    ASSERT_GE(edges.size(), 2u) << "too few periods from sample " << from;
    const double period = (edges.back() - edges.front()) / static_cast<double>(edges.size() - 1);
    EXPECT_NEAR(period, divisor, 0.5) << "from sample " << from;
    for (std::size_t k = 0; k < edges.size(); ++k) {
        // Measured from the first edge, so an uneven period shows even where the mean is right.
        const double expected = edges.front() + static_cast<double>(k) * divisor;
        if (std::abs(edges[k] - expected) > 1.0) {
            ADD_FAILURE() << "period " << k << " of the tone from sample " << from << " is off by "
                          << edges[k] - expected << " clocks";
            return;
        }
    }
}

void expectSilence(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    // A from past to gives an empty range, which counts as silent; to must not be past the end of
    // samples.
    const auto loud = std::find_if(samples.begin() + static_cast<std::ptrdiff_t>(std::min(from, to)),
                                   samples.begin() + static_cast<std::ptrdiff_t>(to),
                                   [](std::int16_t s) { return s != 0; });
    if (loud != samples.begin() + static_cast<std::ptrdiff_t>(to))
        ADD_FAILURE() << "sound at sample " << loud - samples.begin() << " in the silence of samples " << from
                      << " to " << to;
}

}  // namespace

std::vector<std::int16_t> readRecording(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::int16_t> samples;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        ADD_FAILURE() << path << " is no WAV file";
        return samples;
    }
    bool formatSeen = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        // Cut to what the file holds, so a size too large for it can't lead to reads past the end.
        const std::size_t size = std::min<std::size_t>(little(bytes, at + 4, 4), bytes.size() - at - 8);
        if (id == "fmt ") {
            EXPECT_EQ(little(bytes, at + 8, 2), 1u) << "PCM";
            EXPECT_EQ(little(bytes, at + 10, 2), 1u) << "mono";
            EXPECT_EQ(little(bytes, at + 12, 4), kSampleRate);
            EXPECT_EQ(little(bytes, at + 22, 2), 16u) << "bits";
            formatSeen = true;
        } else if (id == "data") {
            EXPECT_TRUE(formatSeen);
            for (std::size_t i = 0; i + 1 < size; i += 2)
                samples.push_back(static_cast<std::int16_t>(little(bytes, at + 8 + i, 2)));
        }
        // Chunks are padded to an even length: 5 bytes of data move on by 8 + 5 + 1 = 14.
        at += 8 + size + size % 2;
    }
    return samples;
}

// Rounded down here and up in firstSampleFrom: sample 1 starts at 24.86, given as 24, so clock 24
// leads to sample 1 and clock 25 to sample 2.
std::uint64_t sampleStartClocks(std::uint64_t sample) { return sample * kClocksPerSecond / kSampleRate; }

std::uint64_t firstSampleFrom(std::uint64_t clocks) {
    return (clocks * kSampleRate + kClocksPerSecond - 1) / kClocksPerSecond;
}

TuneHeard expectTune(const std::vector<std::int16_t>& samples, std::size_t fromSample,
                     const std::vector<Sound>& sounds, std::size_t silentUntilSample) {
    TuneHeard heard;
    std::size_t first = fromSample;
    while (first < samples.size() && samples[first] == 0) ++first;
    if (first == samples.size()) {
        ADD_FAILURE() << "nothing sounds after sample " << fromSample;
        return heard;
    }
    // The tone began within that sample; two samples' margin at every boundary covers it.
    heard.startClocks = sampleStartClocks(first);
    std::uint64_t at = heard.startClocks;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        SCOPED_TRACE("sound " + std::to_string(i) + " of " + std::to_string(sounds.size()));
        const std::uint64_t end = at + static_cast<std::uint64_t>(sounds[i].ticks) * kEngineTickClocks;
        // A tick is about 82 samples, so the margins at both ends leave some 78 to check even in a
        // sound of one tick.
        const std::size_t from = firstSampleFrom(at) + 2;
        const std::size_t to = std::min(firstSampleFrom(end) - 2, samples.size());
        if (sounds[i].divisor > 0) {
            expectTone(samples, from, to, sounds[i].divisor);
        } else {
            expectSilence(samples, from, to);
        }
        at = end;
    }
    heard.endClocks = at;
    const std::size_t silentUntil = std::min(silentUntilSample, samples.size());
    expectSilence(samples, std::min(firstSampleFrom(at) + 2, silentUntil), silentUntil);
    return heard;
}

std::uint64_t lastStringReturnClocks(const TuneHeard& heard, const std::vector<Sound>& sounds) {
    std::vector<std::uint64_t> noteStarts;
    std::vector<int> noteTicks;
    std::uint64_t at = heard.startClocks;
    for (const Sound& sound : sounds) {
        if (sound.noteEntry) {
            noteStarts.push_back(at);
            noteTicks.push_back(sound.ticks);
        }
        at += static_cast<std::uint64_t>(sound.ticks) * kEngineTickClocks;
    }
    if (noteStarts.size() < 2) {
        ADD_FAILURE() << "a string of one note returns before it sounds";
        return heard.startClocks;
    }
    // Two notes of 4 and 3 ticks with no gap, from clock 0: control comes back at 3 * 2048 = 6144,
    // one tick before the second note.
    const std::size_t k = noteStarts.size() - 2;
    return noteStarts[k] + static_cast<std::uint64_t>(noteTicks[k] - 1) * kEngineTickClocks;
}

}  // namespace viewertest
