// The timer's ports as a program writes them, the divisor that drives the speaker, and machine
// time passing with the music engine's ticks at their exact clocks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "machine/music_engine.h"
#include "machine/timer.h"

namespace machine {
namespace {

struct PortWrite {
    std::uint16_t port;
    std::uint8_t value;
    // The divisors and gate right after the write.
    std::uint32_t channel0Divisor;
    std::uint32_t channel2Divisor;
    std::uint8_t port61;
};

TEST(Timer, PortWritesSetTheDivisorsOnlyWhenTheirLastByteComes) {
    const PortWrite writes[] = {
        {0x43, 0xB6, 65536, 65536, 0x00},                                    // channel 2, square wave, low then high
        {0x42, 0xA9, 65536, 65536, 0x00},                                    // the low byte alone changes no tone
        {0x42, 0x04, 65536, 1193, 0x00},                                     // 04A9h: 1000 Hz
        {0x61, 0x03, 65536, 1193, 0x03},                                     // gate and speaker on
        {0x43, 0x36, 65536, 1193, 0x03}, {0x40, 0x00, 65536, 1193, 0x03},  // channel 0 at 2048
        {0x40, 0x08, 2048, 1193, 0x03},
        {0x43, 0x86, 2048, 1193, 0x03},                                      // a count latch changes nothing
        {0x42, 0x12, 2048, 1193, 0x03}, {0x42, 0x00, 2048, 18, 0x03},      // still low then high
        {0x43, 0x36, 2048, 18, 0x03}, {0x40, 0x00, 2048, 18, 0x03},
        {0x40, 0x00, 65536, 18, 0x03},                                       // a count of 0 is the full 65536
        {0x43, 0x96, 65536, 18, 0x03}, {0x42, 0x21, 65536, 0x21, 0x03},    // low byte only
        {0x43, 0xA6, 65536, 0x21, 0x03}, {0x42, 0x05, 65536, 0x500, 0x03}, // high byte only
        {0x41, 0x77, 65536, 0x500, 0x03},                                    // channel 1 is not the speaker's
    };
    TimerState timer;
    for (const PortWrite& w : writes) {
        timerPortWrite(timer, w.port, w.value);
        EXPECT_EQ(timer.channel0Divisor, w.channel0Divisor) << std::hex << w.port << " " << int{w.value};
        EXPECT_EQ(timer.channel2Divisor, w.channel2Divisor) << std::hex << w.port << " " << int{w.value};
        EXPECT_EQ(timer.port61, w.port61) << std::hex << w.port << " " << int{w.value};
    }
    EXPECT_EQ(timerPortRead(timer, 0x61), 0x03);
    EXPECT_EQ(timerPortRead(timer, 0x42), 0xFF);
}

TEST(Timer, TheSpeakerFollowsTheBellWhileItRingsThenChannel2ThroughAnOpenGate) {
    const struct {
        const char* what;
        std::uint8_t port61;
        std::uint64_t atClocks;
        std::uint32_t divisor;
    } cases[] = {
        {"bell over a closed gate", 0x00, 1000, kBellDivisor},
        {"bell over an open gate", 0x03, 1000 + kBellClocks - 1, kBellDivisor},
        {"bell over, gate open", 0x03, 1000 + kBellClocks, 2711},
        {"bell over, gate closed", 0x00, 1000 + kBellClocks, 0},
        {"gated but not connected", 0x01, 1000 + kBellClocks, 0},
        {"connected but not gated", 0x02, 1000 + kBellClocks, 0},
    };
    for (const auto& c : cases) {
        TimerState timer;
        timer.channel2Divisor = 2711;
        timer.port61 = c.port61;
        ringBell(timer, 1000);
        EXPECT_EQ(speakerDivisorAt(timer, c.atClocks), c.divisor) << c.what;
    }
    EXPECT_NEAR(static_cast<double>(kBellClocks) / kTimerClocksPerSecond, 0.15, 0.01);
}

TEST(Timer, MachineTimeStopsAtEachMusicTickWithTheTimerAsItStoodBefore) {
    auto pc = std::make_unique<MachineState>();
    ASSERT_TRUE(queueNoteEntry(pc->music, {EntryKind::note, 2, 2711}));
    ASSERT_TRUE(queueNoteEntry(pc->music, {EntryKind::note, 1, 1356}));
    startMusicEngine(*pc);
    struct Span {
        std::uint64_t untilClocks;
        std::uint32_t channel2Divisor;
        bool operator==(const Span&) const = default;
    };
    std::vector<Span> spans;
    passMachineTime(*pc, 5 * kMusicTimerDivisor + 100, [&](const TimerState& timer, std::uint64_t until) {
        spans.push_back({until, timer.channel2Divisor});
    });
    // Tick 1 takes the first note, tick 3 the second, tick 4 finds the queue empty and stops.
    EXPECT_EQ(spans, (std::vector<Span>{{2048, 65536}, {4096, 2711}, {6144, 2711}, {8192, 1356}, {10340, 1356}}));
    EXPECT_EQ(pc->session.nowClocks, 5 * kMusicTimerDivisor + 100);
    EXPECT_FALSE(musicEngineRunning(pc->music));
    EXPECT_EQ(pc->timer.channel0Divisor, 65536u);
    EXPECT_EQ(pc->timer.port61 & kSpeakerGateBits, 0);

    passMachineTime(*pc, 3);  // already past: nothing moves
    EXPECT_EQ(pc->session.nowClocks, 5 * kMusicTimerDivisor + 100);
}

TEST(Timer, AWaitThatEndsOnATickEndsWithTheTickDone) {
    auto pc = std::make_unique<MachineState>();
    ASSERT_TRUE(queueNoteEntry(pc->music, {EntryKind::note, 3, 2711}));
    startMusicEngine(*pc);
    passMachineTime(*pc, nextMusicTickClocks(*pc));
    EXPECT_EQ(pc->session.nowClocks, 2048u);
    EXPECT_EQ(pc->timer.channel2Divisor, 2711u);
    EXPECT_EQ(pc->music.ticksLeft, 3u);
}

}  // namespace
}  // namespace machine
