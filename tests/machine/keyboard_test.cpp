// The BIOS keyboard ring: order, the full queue, the count of keys typed; the repeat of a held key.
#include <gtest/gtest.h>

#include "machine/keyboard.h"

#include <limits>

namespace machine {
namespace {

// Drives the keyboard state through its free functions, without a machine or a real clock. The
// ring tests push and pop keys and watch the count and the two indices; the repeat tests hold and
// release keys and pass the time in as clock numbers, so results are exact. Both work on one
// KeyboardState, made anew for each case so that no queued key or running repeat carries over.
constexpr std::uint64_t kForeverClocks = std::numeric_limits<std::uint64_t>::max();

// Gives each n its own character and scan code, so a key out of order shows. For 19, the highest
// used here, that is 't' and 0x23.
Key keyNumber(int n) { return {static_cast<std::uint8_t>('a' + n), static_cast<std::uint8_t>(0x10 + n)}; }

TEST(KeyboardTest, KeysComeOutInTheOrderTheyWentIn) {
    KeyboardState keyboard;
    EXPECT_FALSE(keyWaiting(keyboard));
    EXPECT_FALSE(popKey(keyboard).has_value());
    ASSERT_TRUE(pushKey(keyboard, {13, 0x1C}));
    // An arrow key has a scan code but character 0, so a zero character must not be taken for an
    // empty slot.
    ASSERT_TRUE(pushKey(keyboard, {0, 0x48}));
    EXPECT_TRUE(keyWaiting(keyboard));
    const auto first = popKey(keyboard);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->character, 13);
    EXPECT_EQ(first->scanCode, 0x1C);
    const auto second = popKey(keyboard);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->character, 0);
    EXPECT_EQ(second->scanCode, 0x48);
    EXPECT_FALSE(keyWaiting(keyboard));
}

TEST(KeyboardTest, FullQueueDropsTheSixteenthKeyAndDoesNotCountIt) {
    KeyboardState keyboard;
    for (int n = 0; n < 15; ++n) ASSERT_TRUE(pushKey(keyboard, keyNumber(n))) << n;
    EXPECT_FALSE(pushKey(keyboard, keyNumber(15)));
    // The count covers accepted keys, so the refused push leaves it at 15.
    EXPECT_EQ(keyboard.keysTyped, 15u);
    for (int n = 0; n < 15; ++n) {
        const auto key = popKey(keyboard);
        ASSERT_TRUE(key.has_value()) << n;
        EXPECT_EQ(key->character, keyNumber(n).character) << n;
    }
    // Nothing of the refused key was left behind the fifteen.
    EXPECT_FALSE(popKey(keyboard).has_value());
}

TEST(KeyboardTest, RingWrapsAroundWithoutLosingKeys) {
    KeyboardState keyboard;
    // Two keys in and two out per round, 80 in all, take both indices past the end of the ring
    // several times while it stays nearly empty.
    for (int round = 0; round < 40; ++round) {
        ASSERT_TRUE(pushKey(keyboard, keyNumber(round % 20)));
        ASSERT_TRUE(pushKey(keyboard, keyNumber((round + 1) % 20)));
        EXPECT_EQ(popKey(keyboard)->character, keyNumber(round % 20).character);
        EXPECT_EQ(popKey(keyboard)->character, keyNumber((round + 1) % 20).character);
        // The indices must wrap to slot numbers; left to grow, they would point outside the queue.
        EXPECT_LT(keyboard.head, kKeyQueueSlots);
        EXPECT_LT(keyboard.tail, kKeyQueueSlots);
    }
    EXPECT_EQ(keyboard.keysTyped, 80u);
}

// Every repeat that falls due by the time, taken as the machine would take them.
int repeatsBy(KeyboardState& keyboard, std::uint64_t clocks) {
    // Each successful take moves the next repeat on, so the loop ends once that lies after the
    // given time. Not for kForeverClocks: the loop would run for trillions of repeats and overflow
    // the count.
    int repeats = 0;
    while (takeRepeatDue(keyboard, clocks)) ++repeats;
    return repeats;
}

// Not zero, so that code measuring from clock 0 instead of from the press gives wrong results.
constexpr std::uint64_t kPressedAt = 12345;
constexpr Key kLeft{0, 0x4B};
constexpr Key kA{'a', 0x1E};

TEST(TypematicTest, AHeldKeyRepeatsAfterHalfASecondAtTenPointNineASecond) {
    const struct {
        std::uint64_t clocksHeld;
        int repeats;
    } cases[] = {
        {596589, 0}, {596590, 1},        // half a second: 1193180 / 2 clocks
        {706056, 1}, {706057, 2},        // then 1193180 * 10 / 109 = 109466.05 clocks apart
        {1789770, 11},                   // 1.5 s: the first, then 10.9 in the next second
        {10 * kTimerClocksPerSecond, 104},  // 1 + 9.5 * 10.9, rounded down
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clocksHeld);
        // A new state per row, because repeats once taken are not due again.
        KeyboardState keyboard;
        holdKey(keyboard, kLeft, kPressedAt);
        EXPECT_EQ(repeatsBy(keyboard, kPressedAt + c.clocksHeld), c.repeats);
    }
}

TEST(TypematicTest, RepeatsFallOnExactClocksWithoutDrift) {
    KeyboardState keyboard;
    holdKey(keyboard, kLeft, kPressedAt);
    ASSERT_EQ(nextRepeatClocks(keyboard), kPressedAt + kTypematicDelayClocks);
    // Each repeat is taken at the very clock it falls due. A gap rounded up to 109467 on each of
    // the 327 repeats would end 309 clocks late, and one rounded down to 109466 would end 18
    // early.
    for (int n = 0; n < 109 * 3; ++n) ASSERT_TRUE(takeRepeatDue(keyboard, nextRepeatClocks(keyboard).value()));
    // 327 repeats after the first take exactly 30 s.
    EXPECT_EQ(nextRepeatClocks(keyboard), kPressedAt + kTypematicDelayClocks + 30 * kTimerClocksPerSecond);
    // However late the time, one call hands out one repeat, and it is the held key itself.
    const std::optional<Key> repeated = takeRepeatDue(keyboard, kForeverClocks);
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->scanCode, kLeft.scanCode);
    EXPECT_EQ(repeated->character, kLeft.character);
}

TEST(TypematicTest, OnlyTheLastKeyDownRepeatsAndOnlyItsOwnReleaseStopsIt) {
    const std::uint64_t late = kPressedAt + 5 * kTimerClocksPerSecond;
    {
        SCOPED_TRACE("let go");
        KeyboardState keyboard;
        holdKey(keyboard, kLeft, kPressedAt);
        letGoKey(keyboard, kLeft.scanCode);
        EXPECT_FALSE(nextRepeatClocks(keyboard));
        EXPECT_EQ(repeatsBy(keyboard, late), 0);
    }
    {
        SCOPED_TRACE("another key let go");
        KeyboardState keyboard;
        holdKey(keyboard, kLeft, kPressedAt);
        letGoKey(keyboard, kA.scanCode);
        EXPECT_GT(repeatsBy(keyboard, late), 0);
    }
    {
        SCOPED_TRACE("another key pressed and let go while it is held");
        KeyboardState keyboard;
        holdKey(keyboard, kLeft, kPressedAt);
        // Comes long before the first key's half second is over, so no repeat of it has fallen due
        // yet.
        holdKey(keyboard, kA, kPressedAt + 100);
        letGoKey(keyboard, kA.scanCode);
        EXPECT_EQ(repeatsBy(keyboard, late), 0) << "the first key stopped when the second went down";
    }
    {
        SCOPED_TRACE("another key pressed and held");
        KeyboardState keyboard;
        holdKey(keyboard, kLeft, kPressedAt);
        holdKey(keyboard, kA, kPressedAt + kTimerClocksPerSecond);
        letGoKey(keyboard, kLeft.scanCode);
        // The delay starts anew with the second key: half a second after its press exactly one
        // repeat is due. Had the first key's timing carried on, 1.5 s after its press there would
        // be 11.
        ASSERT_EQ(repeatsBy(keyboard, kPressedAt + kTimerClocksPerSecond + kTypematicDelayClocks), 1);
        EXPECT_EQ(keyboard.heldKey.character, 'a');
    }
}

}  // namespace
}  // namespace machine
