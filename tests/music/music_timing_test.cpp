// The music engine in machine time: its start and stop on the timer and speaker, the entries
// it takes tick by tick, and when a foreground string hands control back.
#include <string>
#include <vector>

#include "console/runtime.h"
#include "machine/timer.h"
#include "music_fixture.h"

namespace {

using musictest::kTickClocks;
using musictest::Taken;

using MusicTimingTest = musictest::MusicTest;

using machine::kSpeakerGateBits;

TEST_F(MusicTimingTest, TheEngineRunsOnTheTimerOnlyWhileThereIsSomethingToPlay) {
    pc.timer.channel2Control = 0;
    music.playMusic("MBC");
    EXPECT_TRUE(machine::musicEngineRunning(pc.music));
    EXPECT_EQ(pc.timer.channel0Divisor, 2048u);
    EXPECT_EQ(pc.timer.channel2Control, 0xB6);
    EXPECT_EQ(pc.timer.port61 & kSpeakerGateBits, kSpeakerGateBits);

    // The first tick takes the note, tick 263 its gap, and tick 300 finds the queue empty.
    machine.waitUntil(400 * kTickClocks);
    EXPECT_EQ(clock.taken, (std::vector<Taken>{{1, 1139, 262}, {263, 18, 37}, {300, 0, 0}}));
    EXPECT_FALSE(machine::musicEngineRunning(pc.music));
    EXPECT_EQ(pc.timer.channel0Divisor, 65536u);
    EXPECT_EQ(pc.timer.port61 & kSpeakerGateBits, 0);

    // Nothing to play starts nothing.
    music.playMusic("L8O3MF");
    EXPECT_FALSE(machine::musicEngineRunning(pc.music));
    EXPECT_EQ(pc.timer.port61 & kSpeakerGateBits, 0);
}

TEST_F(MusicTimingTest, AForegroundStringReturnsWhileItsLastNoteStillSounds) {
    // It waits while (waiting note entries OR ticks left) is 2 or more: it returns when the
    // next-to-last note entry has one tick left.
    const struct {
        std::string text;
        std::uint64_t returnTick;
    } cases[] = {
        {"C", 0},           // one note: at once
        {"CD", 262},        // C sounds from tick 1 for 262 ticks
        {"MLCDE", 600},     // D is taken at tick 301 and has one tick left at 600
        {"MSCD", 225},
        {"CP4", 262},       // a rest is a note entry too
        {"P4P0P8", 300},
        {"MBCDEFGAB", 0},   // background: at once, however much is queued
    };
    for (const auto& c : cases) {
        console::MusicPlayer program{machine};
        const std::uint64_t start = pc.session.nowClocks;
        program.playMusic(c.text);
        EXPECT_EQ(pc.session.nowClocks - start, c.returnTick * kTickClocks) << c.text;
        if (c.returnTick > 0) {
            EXPECT_TRUE(machine::musicEngineRunning(pc.music)) << c.text;
        }
        machine::stopMusicEngine(pc);
    }
}

TEST_F(MusicTimingTest, TheNextStringQueuesBehindTheNoteStillSounding) {
    music.playMusic("CD");
    EXPECT_EQ(pc.session.nowClocks, 262 * kTickClocks);
    music.playMusic("E");
    // D ran from tick 300; it has one tick left at tick 561.
    EXPECT_EQ(pc.session.nowClocks, 561 * kTickClocks);
    machine.waitUntil(2000 * kTickClocks);
    // Without a tick of silence between the strings: each entry follows the one before.
    EXPECT_EQ(clock.taken, (std::vector<Taken>{{1, 1139, 262},
                                               {263, 18, 37},
                                               {300, 1015, 262},
                                               {562, 18, 37},
                                               {599, 904, 262},
                                               {861, 18, 37},
                                               {898, 0, 0}}));
}

TEST(MusicAndProgramControl, AResetOrTheEndStopsTheMusic) {
    host::HeadlessSession session;
    machine::Machine& machine = session.machine();
    machine::MachineState* state = &session.pc();
    struct ProgramVariables {
        int level = 0;
    } variables;

    for (const bool byEnd : {false, true}) {
        console::Runtime rt(machine, "MUSIC");
        rt.music.playMusic("MBCDEFG");
        ASSERT_TRUE(machine::musicEngineRunning(state->music));
        if (byEnd) {
            EXPECT_THROW(rt.program.endProgram(), console::ProgramEnded);
        } else {
            rt.program.resetProgram(variables);
        }
        EXPECT_FALSE(machine::musicEngineRunning(state->music)) << byEnd;
        EXPECT_EQ(state->music.bytesHeld, 0) << byEnd;
        EXPECT_EQ(state->timer.port61 & kSpeakerGateBits, 0) << byEnd;
    }
}

}  // namespace
