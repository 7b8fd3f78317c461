// What the sound device plays out of the ring: the samples made and no more, counted only
// when really taken; muted, filtered and softened for the listener without changing what is
// counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "host/sound_ring_player.h"

namespace {

constexpr std::int16_t kHigh = 8000;

void pushSamples(host::SoundRing& ring, const std::vector<std::int16_t>& samples) {
    std::uint64_t written = ring.written.load();
    for (std::int16_t sample : samples) ring.samples[written++ % host::kRingSamples] = sample;
    ring.written.store(written);
}

// A square wave of the given period in samples, high for the first half.
std::vector<std::int16_t> square(int periodSamples, int count) {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < count; ++i) samples.push_back(i % periodSamples < periodSamples / 2 ? kHigh : -kHigh);
    return samples;
}

std::vector<std::int16_t> filtered(std::vector<std::int16_t> samples) {
    host::GentleFilter filter;
    host::applyGentleFilter(filter, samples.data(), samples.size(), true);
    return samples;
}

int swing(const std::vector<std::int16_t>& samples, std::size_t from) {
    const auto [low, high] = std::minmax_element(samples.begin() + static_cast<long>(from), samples.end());
    return *high - *low;
}

TEST(SoundRingPlayer, PlaysWhatWasMadeThenSilenceThatIsNotCountedAndMutedStillCounts) {
    const struct {
        bool muted;
        int quieterSteps;
        std::vector<std::int16_t> heard;
    } cases[] = {
        {false, 0, {100, -200, 300, 0, 0, 0}},
        {true, 0, {0, 0, 0, 0, 0, 0}},
        {false, 1, {50, -100, 150, 0, 0, 0}},  // each step down halves it
        {false, 2, {25, -50, 75, 0, 0, 0}},
        {true, 2, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto ring = std::make_unique<host::SoundRing>();
        // Near the ring's end, so that the samples wrap round it.
        ring->written = host::kRingSamples - 2;
        ring->read = host::kRingSamples - 2;
        pushSamples(*ring, {100, -200, 300});
        host::Listening listening;
        listening.muted = c.muted;
        listening.quieterSteps = c.quieterSteps;
        std::vector<std::int16_t> out(6, 1234);
        host::playFromRing(*ring, listening, out.data(), out.size());
        EXPECT_EQ(out, c.heard) << "muted " << c.muted << ", " << c.quieterSteps << " steps down";
        EXPECT_EQ(ring->read.load(), host::kRingSamples + 1) << "muted " << c.muted << ", " << c.quieterSteps << " steps down";
    }
}

TEST(SoundRingPlayer, TheGentleFilterSoftensHighTonesMoreThanLowOnesAndKeepsTheLevel) {
    // 48000 Hz: a period of 160 samples is 300 Hz, of 4 samples 12 kHz.
    const int lowSwing = swing(filtered(square(160, 4800)), 2400);
    const int highSwing = swing(filtered(square(4, 4800)), 2400);
    EXPECT_GT(lowSwing, 2 * kHigh * 95 / 100);
    EXPECT_LT(highSwing, 2 * kHigh * 40 / 100);
    EXPECT_GT(highSwing, 0);
    const std::vector<std::int16_t> level = filtered(std::vector<std::int16_t>(480, 5000));
    EXPECT_EQ(level.back(), 5000);
    EXPECT_LT(level.front(), 5000);  // it does change the sound
}

TEST(SoundRingPlayer, TheFilterGoesOnAcrossBuffersAndSwitchesWithoutAJump) {
    const std::vector<std::int16_t> tone = square(16, 512);
    const std::vector<std::int16_t> whole = filtered(tone);
    std::vector<std::int16_t> pieces = tone;
    host::GentleFilter filter;
    host::applyGentleFilter(filter, pieces.data(), 100, true);
    host::applyGentleFilter(filter, pieces.data() + 100, pieces.size() - 100, true);
    EXPECT_EQ(pieces, whole);

    // Off, the sound passes unchanged; switched on, it starts from where the sound stood.
    std::vector<std::int16_t> steady(64, -3000);
    host::GentleFilter switched;
    host::applyGentleFilter(switched, steady.data(), steady.size(), false);
    EXPECT_EQ(steady, std::vector<std::int16_t>(64, -3000));
    std::vector<std::int16_t> more(8, -3000);
    host::applyGentleFilter(switched, more.data(), more.size(), true);
    EXPECT_EQ(more, std::vector<std::int16_t>(8, -3000));
}

}  // namespace
