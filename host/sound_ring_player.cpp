// The ring has one reader, the device; its read count moves only by samples really played.
#include "host/sound_ring_player.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace host {

namespace {

// Moves samples from the ring to the device's buffer, then filters, quietens and mutes them there,
// leaving the ring's own samples unchanged. The filter's level carries over from one buffer to the
// next. Its coefficient, computed once, is about 0.325 at 3000 Hz and 48000 samples a second, so a
// step from 0 to 8000 first gives about 2598.
float filterCoefficient() {
    static const float coefficient =
        1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * kGentleFilterCutoffHz / static_cast<float>(kSampleRate));
    return coefficient;
}

}  // namespace

void applyGentleFilter(GentleFilter& filter, std::int16_t* samples, std::size_t count, bool on) {
    if (!on) {
        if (count > 0) filter.level = samples[count - 1];
        return;
    }
    const float coefficient = filterCoefficient();
    for (std::size_t i = 0; i < count; ++i) {
        filter.level += coefficient * (static_cast<float>(samples[i]) - filter.level);
        samples[i] = static_cast<std::int16_t>(std::lround(filter.level));
    }
}

void playFromRing(SoundRing& ring, Listening& listening, std::int16_t* out, std::size_t count) {
    const std::uint64_t read = ring.read.load(std::memory_order_relaxed);
    const std::uint64_t held = ring.written.load(std::memory_order_acquire) - read;
    const std::size_t taken = static_cast<std::size_t>(std::min<std::uint64_t>(count, held));
    // The counts only grow; the remainder finds the slot. From 16380, ten samples fill from slots
    // 16380 to 16383, then 0 to 5.
    for (std::size_t i = 0; i < taken; ++i) out[i] = ring.samples[(read + i) % kRingSamples];
    std::fill(out + taken, out + count, std::int16_t{0});
    ring.read.store(read + taken, std::memory_order_release);
    applyGentleFilter(listening.filter, out, count, listening.filtered.load(std::memory_order_relaxed));
    // Two steps divide by 4, so 8000 becomes 2000. The clamp keeps the shift within range.
    const int divisor = 1 << std::clamp(listening.quieterSteps.load(std::memory_order_relaxed), 0, 15);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::int16_t>(out[i] / divisor);
    if (listening.muted.load(std::memory_order_relaxed)) std::fill(out, out + count, std::int16_t{0});
}

}  // namespace host
