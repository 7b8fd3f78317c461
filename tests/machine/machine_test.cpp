// Machine time and waits against a scripted front end; the bell.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/timer.h"

namespace machine {
namespace {

// Types keys at given machine times and ends the session when told; time jumps straight to
// whatever comes first.
class ScriptedFrontEnd : public FrontEnd {
public:
    struct TypedKey {
        std::uint64_t atClocks = 0;
        Key key;
    };
    std::vector<TypedKey> keys;
    std::optional<std::uint64_t> endAtClocks;
    int endStatus = 0;
    int childStatus = 0;
    bool childEndsSession = false;

    std::vector<WakeOn> wakes;
    std::vector<std::uint64_t> deadlines;
    std::vector<TimerState> speakerStates;

    void letTimePass(MachineState& pc, std::uint64_t deadlineClocks, WakeOn wake) override {
        wakes.push_back(wake);
        deadlines.push_back(deadlineClocks);
        while (next < keys.size() && keys[next].atClocks <= deadlineClocks && !endsBefore(keys[next].atClocks)) {
            pc.session.nowClocks = keys[next].atClocks;
            pushKey(pc.keyboard, keys[next++].key);
            if (wake == WakeOn::deadlineOrKey) return;
        }
        if (endAtClocks && *endAtClocks <= deadlineClocks) {
            pc.session.nowClocks = *endAtClocks;
            pc.session.ended = true;
            pc.session.exitStatus = endStatus;
            return;
        }
        pc.session.nowClocks = deadlineClocks;
    }
    void speakerChanged(MachineState& pc) override { speakerStates.push_back(pc.timer); }
    int waitForChild(MachineState& pc, int) override {
        if (childEndsSession) pc.session.ended = true;
        return childStatus;
    }

private:
    bool endsBefore(std::uint64_t clocks) const { return endAtClocks && *endAtClocks < clocks; }
    std::size_t next = 0;
};

class MachineTest : public ::testing::Test {
protected:
    std::unique_ptr<MachineState> pc = std::make_unique<MachineState>();
    ScriptedFrontEnd frontEnd;
    Machine machine{*pc, frontEnd};
};

TEST_F(MachineTest, BiosTickKFallsAtKOver18Point2Seconds) {
    struct Boundary {
        std::uint64_t tick;
        std::uint64_t firstClock;  // ceil(tick * 5 * 1193180 / 91)
    };
    const Boundary boundaries[] = {{1, 65560},         {18, 1180069},    {91, 5965900},
                                   {182, 11931800},    {1000, 65559341}, {123457, 8093759520}};
    EXPECT_EQ(machine.biosTicks(), 0u);
    for (const Boundary& b : boundaries) {
        pc->session.nowClocks = b.firstClock - 1;
        EXPECT_EQ(machine.biosTicks(), b.tick - 1) << "just before tick " << b.tick;
        pc->session.nowClocks = b.firstClock;
        EXPECT_EQ(machine.biosTicks(), b.tick) << "at tick " << b.tick;
        EXPECT_EQ(Machine::clocksAtBiosTick(b.tick), b.firstClock) << "tick " << b.tick;
    }
}

TEST_F(MachineTest, WaitUntilRunsToTheDeadlineAndQueuesKeysTypedMeanwhile) {
    frontEnd.keys = {{100, {'a', 0x1E}}, {200, {'b', 0x30}}};
    machine.waitUntil(1000);
    EXPECT_EQ(machine.nowClocks(), 1000u);
    EXPECT_EQ(pc->keyboard.keysTyped, 2u);
    EXPECT_EQ(popKey(pc->keyboard)->character, 'a');

    frontEnd.wakes.clear();
    machine.waitUntil(500);  // already past
    EXPECT_TRUE(frontEnd.wakes.empty());
    EXPECT_EQ(machine.nowClocks(), 1000u);
}

TEST_F(MachineTest, WaitForKeyEndsOnlyOnAKeyTypedDuringTheWaitAndLeavesItQueued) {
    ASSERT_TRUE(pushKey(pc->keyboard, {'q', 0x10}));  // waiting before the pause: does not end it
    frontEnd.keys = {{3000, {13, 0x1C}}};
    EXPECT_TRUE(machine.waitForKeyUntil(10000));
    EXPECT_EQ(machine.nowClocks(), 3000u);
    EXPECT_EQ(popKey(pc->keyboard)->character, 'q');
    EXPECT_EQ(popKey(pc->keyboard)->character, 13);
    EXPECT_EQ(frontEnd.wakes.back(), WakeOn::deadlineOrKey);

    EXPECT_FALSE(machine.waitForKeyUntil(20000));
    EXPECT_EQ(machine.nowClocks(), 20000u);
}

TEST_F(MachineTest, EndedSessionThrowsOutOfEveryWait) {
    frontEnd.endAtClocks = 700;
    frontEnd.endStatus = 3;
    try {
        machine.waitUntil(kForever);
        FAIL() << "the wait returned";
    } catch (const SessionEnded& ended) {
        EXPECT_EQ(ended.exitStatus, 3);
    }
    EXPECT_EQ(machine.nowClocks(), 700u);

    const std::size_t calls = frontEnd.wakes.size();
    EXPECT_THROW(machine.waitForKeyUntil(kForever), SessionEnded);
    EXPECT_THROW(machine.idleAfterEmptyPoll(), SessionEnded);
    EXPECT_THROW(machine.waitForChild(42), SessionEnded);
    EXPECT_EQ(frontEnd.wakes.size(), calls) << "nothing waits once the session is over";
}

TEST_F(MachineTest, EmptyPollLetsAboutAMillisecondPass) {
    pc->session.nowClocks = 5000;
    machine.idleAfterEmptyPoll();
    ASSERT_EQ(frontEnd.wakes.size(), 1u);
    EXPECT_EQ(frontEnd.wakes[0], WakeOn::emptyPoll);
    EXPECT_NEAR(static_cast<double>(frontEnd.deadlines[0] - 5000), 1193.0, 2.0);
}

TEST_F(MachineTest, ChildWaitReturnsItsStatusUnlessTheChildEndedTheSession) {
    frontEnd.childStatus = 7;
    EXPECT_EQ(machine.waitForChild(42), 7);
    frontEnd.childEndsSession = true;
    EXPECT_THROW(machine.waitForChild(43), SessionEnded);
}

TEST_F(MachineTest, BellSoundsForAboutASixthOfASecondWithoutWaiting) {
    pc->session.nowClocks = 1000000;
    machine.ringBell();
    EXPECT_NEAR(static_cast<double>(pc->timer.bellEndsAtClocks - 1000000) / kTimerClocksPerSecond, 0.15, 0.01);
    EXPECT_EQ(speakerDivisorAt(pc->timer, 1000000), kBellDivisor);
    EXPECT_EQ(machine.nowClocks(), 1000000u);
    EXPECT_EQ(frontEnd.speakerStates.size(), 1u);
    EXPECT_TRUE(frontEnd.wakes.empty());
}

}  // namespace
}  // namespace machine
