// Machine time and waits as the front end sees them; the bell.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "host/in_process_session.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/timer.h"

namespace machine {
namespace {

// On a headless session of its own, noting every wait the machine hands to the front end.
class MachineTest : public ::testing::Test {
protected:
    // The hook is set in the body, when the vectors it fills are already built. Each wait adds one
    // entry to both, so the same index in wakes and deadlines means the same wait.
    MachineTest() {
        session.frontEnd().onWait = [this](const host::Wait& wait) {
            wakes.push_back(wait.wake);
            deadlines.push_back(wait.deadlineClocks);
        };
    }

    // Declared first because the members below are initialised from it, and members are built in
    // order of declaration.
    host::HeadlessSession session;
    MachineState* pc = &session.pc();
    host::InProcessFrontEnd& frontEnd = session.frontEnd();
    Machine& machine = session.machine();
    std::vector<WakeOn> wakes;
    std::vector<std::uint64_t> deadlines;
};

TEST_F(MachineTest, BiosTickKFallsAtKOver18Point2Seconds) {
    struct Boundary {
        std::uint64_t tick;
        std::uint64_t firstClock;  // ceil(tick * 5 * 1193180 / 91)
    };
    // Tick 1 is 5965900 / 91 = 65559.34, rounded up to 65560. Ticks 91 and 182 fall on whole
    // clocks, 5 and 10 seconds, where rounding up must add nothing.
    const Boundary boundaries[] = {{1, 65560},         {18, 1180069},    {91, 5965900},
                                   {182, 11931800},    {1000, 65559341}, {123457, 8093759520}};
    EXPECT_EQ(machine.biosTicks(), 0u);
    for (const Boundary& b : boundaries) {
        // Time is set directly, without a wait. One clock before the boundary and the boundary
        // itself pin the rounding from both sides.
        pc->session.nowClocks = b.firstClock - 1;
        EXPECT_EQ(machine.biosTicks(), b.tick - 1) << "just before tick " << b.tick;
        pc->session.nowClocks = b.firstClock;
        EXPECT_EQ(machine.biosTicks(), b.tick) << "at tick " << b.tick;
        EXPECT_EQ(Machine::clocksAtBiosTick(b.tick), b.firstClock) << "tick " << b.tick;
    }
}

TEST_F(MachineTest, WaitUntilRunsToTheDeadlineAndQueuesKeysTypedMeanwhile) {
    // Each entry is the clock at which the key is typed, then the key. Both fall before the
    // deadline of 1000, and neither cuts the wait short.
    frontEnd.keys = {{100, {'a', 0x1E}}, {200, {'b', 0x30}}};
    machine.waitUntil(1000);
    EXPECT_EQ(machine.nowClocks(), 1000u);
    EXPECT_EQ(pc->keyboard.keysTyped, 2u);
    EXPECT_EQ(popKey(pc->keyboard)->character, 'a');

    wakes.clear();
    // A deadline in the past returns without asking the front end and does not turn time back.
    machine.waitUntil(500);  // already past
    EXPECT_TRUE(wakes.empty());
    EXPECT_EQ(machine.nowClocks(), 1000u);
}

TEST_F(MachineTest, WaitForKeyEndsOnlyOnAKeyTypedDuringTheWaitAndLeavesItQueued) {
    ASSERT_TRUE(pushKey(pc->keyboard, {'q', 0x10}));  // waiting before the pause: does not end it
    frontEnd.keys = {{3000, {13, 0x1C}}};
    EXPECT_TRUE(machine.waitForKeyUntil(10000));
    EXPECT_EQ(machine.nowClocks(), 3000u);
    // The earlier key comes out first, then the one that ended the wait: waiting takes nothing
    // from the queue.
    EXPECT_EQ(popKey(pc->keyboard)->character, 'q');
    EXPECT_EQ(popKey(pc->keyboard)->character, 13);
    EXPECT_EQ(wakes.back(), WakeOn::deadlineOrKey);

    // No key is left to be typed, so the wait runs to its deadline and reports false.
    EXPECT_FALSE(machine.waitForKeyUntil(20000));
    EXPECT_EQ(machine.nowClocks(), 20000u);
}

TEST_F(MachineTest, AWaitNothingCanEndEndsTheSessionAndEveryWaitAfterThrows) {
    // The key is typed during the wait but cannot end it. Once it is used up nothing can, and time
    // stays at the key's 700.
    frontEnd.keys = {{700, {'a', 0x1E}}};
    try {
        machine.waitUntil(kForever);
        FAIL() << "the wait returned";
    } catch (const SessionEnded& ended) {
        EXPECT_EQ(ended.exitStatus, host::kHungExitStatus);
    }
    EXPECT_EQ(machine.nowClocks(), 700u);

    // Counted after the session ended, so a later call that still reached the front end would
    // raise it.
    const std::size_t calls = wakes.size();
    EXPECT_THROW(machine.waitForKeyUntil(kForever), SessionEnded);
    EXPECT_THROW(machine.idleAfterEmptyPoll(), SessionEnded);
    // 42 is just a number here, not a child the test started; the throw has to come before it
    // matters.
    EXPECT_THROW(machine.waitForChild(42), SessionEnded);
    EXPECT_EQ(wakes.size(), calls) << "nothing waits once the session is over";
}

TEST_F(MachineTest, EmptyPollLetsAboutAMillisecondPass) {
    pc->session.nowClocks = 5000;
    machine.idleAfterEmptyPoll();
    ASSERT_EQ(wakes.size(), 1u);
    EXPECT_EQ(wakes[0], WakeOn::emptyPoll);
    // 1193180 clocks a second make 1193.18 a millisecond; the margin of 2 allows for rounding
    // either way.
    EXPECT_NEAR(static_cast<double>(deadlines[0] - 5000), 1193.0, 2.0);
}

TEST_F(MachineTest, ChildWaitReturnsItsStatusUnlessTheChildEndedTheSession) {
    // The child shares the machine's memory, as a program started on it does.
    const auto child = [&](bool endsSession) {
        const pid_t pid = fork();
        if (pid == 0) {
            if (endsSession) host::endSession(*pc, 3);
            // Leaves at once, without the destructors and buffered test output that the child
            // inherited from the parent.
            _exit(7);
        }
        return static_cast<int>(pid);
    };
    // The ordinary child goes first, because once a session has ended further waits throw.
    const int status = machine.waitForChild(child(false));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
    try {
        machine.waitForChild(child(true));
        FAIL() << "the wait returned";
    } catch (const SessionEnded& ended) {
        // The 3 comes from the session's end, seen through the shared memory, and not from the
        // child's own exit status, which was 7 above.
        EXPECT_EQ(ended.exitStatus, 3);
    }
}

TEST_F(MachineTest, BellSoundsForAboutASixthOfASecondWithoutWaiting) {
    pc->session.nowClocks = 1000000;
    machine.ringBell();
    // Clocks divided by clocks per second: 0.15 s is about 178977 clocks, and 0.14 to 0.16 s
    // passes.
    EXPECT_NEAR(static_cast<double>(pc->timer.bellEndsAtClocks - 1000000) / kTimerClocksPerSecond, 0.15, 0.01);
    // The tone is already on at the clock of the ring, though no time has passed.
    EXPECT_EQ(speakerDivisorAt(pc->timer, 1000000), kBellDivisor);
    EXPECT_EQ(machine.nowClocks(), 1000000u);
    EXPECT_TRUE(wakes.empty());
}

}  // namespace
}  // namespace machine
