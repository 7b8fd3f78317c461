// Reading keys without waiting, and pauses in machine time that only a newly typed key ends.
#include <gtest/gtest.h>

#include <string>

#include "console_fixture.h"

namespace {

using consoletest::kSecondClocks;

class KeysAndTimingTest : public consoletest::ConsoleTest {
protected:
    void push(machine::Key key) { ASSERT_TRUE(machine::pushKey(pc.keyboard, key)); }
};

// The first clock of BIOS tick k: 91 ticks are exactly 5 seconds.
std::uint64_t tickClocks(std::uint64_t k) { return (k * 5 * kSecondClocks + 90) / 91; }

TEST_F(KeysAndTimingTest, KeyTextOfEachKindOfKey) {
    const struct {
        machine::Key key;
        std::string text;
    } cases[] = {
        {{'p', 0x19}, "p"},
        {{13, 0x1C}, "\r"},
        {{27, 0x01}, "\x1B"},
        {{0, 72}, std::string{'\0', 'H'}},     // Up
        {{0, 77}, std::string{'\0', 'M'}},     // Right
        {{0xE0, 75}, std::string{'\0', 'K'}},  // the grey Left of the enhanced keyboard
        {{0xE0, 0}, "\xE0"},                   // character 224 typed with Alt and the keypad
    };
    for (const auto& c : cases) push(c.key);
    for (const auto& c : cases) EXPECT_EQ(con.readKey(), c.text);
    EXPECT_EQ(emptyPolls, 0);
}

TEST_F(KeysAndTimingTest, AnEmptyQueueGivesNothingAndLetsTheMachineIdle) {
    EXPECT_EQ(con.readKey(), "");
    EXPECT_EQ(emptyPolls, 1);
    EXPECT_GT(pc.session.nowClocks, 0u);
}

TEST_F(KeysAndTimingTest, APauseLastsItsTicksFromTheTickRunningWhenItBegins) {
    const struct {
        std::int32_t seconds;
        std::uint64_t ticks;  // 18 n + round(n / 5)
    } cases[] = {{1, 18}, {2, 36}, {3, 55}, {5, 91}, {7, 127}, {8, 146}, {131071, 2385492}};
    for (const auto& c : cases) {
        for (const std::uint64_t startTick : {0, 1000}) {
            for (const std::uint64_t intoTick : {0, 30000}) {  // a tick is about 65536 clocks
                pc.session.nowClocks = tickClocks(startTick) + intoTick;
                con.sleepSeconds(c.seconds);
                EXPECT_EQ(pc.session.nowClocks, tickClocks(startTick + c.ticks))
                    << c.seconds << " s from tick " << startTick << " + " << intoTick;
            }
        }
    }
}

TEST_F(KeysAndTimingTest, AKeyAlreadyWaitingDoesNotEndAPause) {
    push({'a', 0x1E});
    con.sleepSeconds(5);
    EXPECT_EQ(pc.session.nowClocks, 5 * kSecondClocks);
    EXPECT_EQ(con.readKey(), "a");
}

TEST_F(KeysAndTimingTest, AKeyTypedDuringAPauseEndsItAndStaysQueued) {
    push({'a', 0x1E});
    typeLater(machine::Key{'b', 0x30}, 2 * kSecondClocks);
    con.sleepSeconds(5);
    EXPECT_EQ(pc.session.nowClocks, 2 * kSecondClocks);
    EXPECT_EQ(con.readKey(), "a");
    EXPECT_EQ(con.readKey(), "b");
}

TEST_F(KeysAndTimingTest, PausesWithoutALimitWaitForAKey) {
    for (const std::int32_t seconds : {0, -3, 131072}) {
        const std::uint64_t keyAt = pc.session.nowClocks + 1000 * kSecondClocks;
        typeLater(machine::Key{'k', 0x25}, keyAt);
        con.sleepSeconds(seconds);
        EXPECT_EQ(pc.session.nowClocks, keyAt) << seconds;
        EXPECT_EQ(con.readKey(), "k");
    }
    // With no key to come the session ends inside the pause: it never returns by itself.
    EXPECT_THROW(con.sleepSeconds(0), machine::SessionEnded);
}

}  // namespace
