// The BIOS keyboard ring: order, the full queue, the count of keys typed.
#include <gtest/gtest.h>

#include "machine/keyboard.h"

namespace machine {
namespace {

Key keyNumber(int n) { return {static_cast<std::uint8_t>('a' + n), static_cast<std::uint8_t>(0x10 + n)}; }

TEST(KeyboardTest, KeysComeOutInTheOrderTheyWentIn) {
    KeyboardState keyboard;
    EXPECT_FALSE(keyWaiting(keyboard));
    EXPECT_FALSE(popKey(keyboard).has_value());
    ASSERT_TRUE(pushKey(keyboard, {13, 0x1C}));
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
    EXPECT_EQ(keyboard.keysTyped, 15u);
    for (int n = 0; n < 15; ++n) {
        const auto key = popKey(keyboard);
        ASSERT_TRUE(key.has_value()) << n;
        EXPECT_EQ(key->character, keyNumber(n).character) << n;
    }
    EXPECT_FALSE(popKey(keyboard).has_value());
}

TEST(KeyboardTest, RingWrapsAroundWithoutLosingKeys) {
    KeyboardState keyboard;
    for (int round = 0; round < 40; ++round) {
        ASSERT_TRUE(pushKey(keyboard, keyNumber(round % 20)));
        ASSERT_TRUE(pushKey(keyboard, keyNumber((round + 1) % 20)));
        EXPECT_EQ(popKey(keyboard)->character, keyNumber(round % 20).character);
        EXPECT_EQ(popKey(keyboard)->character, keyNumber((round + 1) % 20).character);
        EXPECT_LT(keyboard.head, kKeyQueueSlots);
        EXPECT_LT(keyboard.tail, kKeyQueueSlots);
    }
    EXPECT_EQ(keyboard.keysTyped, 80u);
}

}  // namespace
}  // namespace machine
