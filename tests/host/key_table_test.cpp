// The US layout table shared by scripts and the window.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/key_table.h"

namespace {

TEST(KeyTable, EveryPrintableCharacterTypesItselfOnAKeyThatShiftsBackToIt) {
    for (int c = ' '; c <= '~'; ++c) {
        SCOPED_TRACE(c);
        const std::optional<machine::Key> key = host::keyForCharacter(static_cast<char>(c));
        ASSERT_TRUE(key);
        EXPECT_EQ(key->character, c);
        // The same physical key, pressed with or without Shift, gives the character back.
        const std::optional<machine::Key> plain = host::keyForScanCode(key->scanCode, false, false);
        const std::optional<machine::Key> shifted = host::keyForScanCode(key->scanCode, true, false);
        ASSERT_TRUE(plain && shifted);
        EXPECT_TRUE(plain->character == c || shifted->character == c);
    }
}

TEST(KeyTable, ControlCharactersAreNoCharacterKeys) {
    for (char c : {'\t', '\n', '\r', '\x1B', '\x7F'}) EXPECT_FALSE(host::keyForCharacter(c)) << int(c);
}

TEST(KeyTable, PhysicalKeysFollowShiftAndCapsLockAsThePcDoes) {
    const struct {
        std::uint8_t scanCode;
        bool shift;
        bool capsLock;
        std::optional<machine::Key> expected;
    } cases[] = {
        {0x1E, false, false, machine::Key{'a', 0x1E}},
        {0x1E, true, false, machine::Key{'A', 0x1E}},
        {0x1E, false, true, machine::Key{'A', 0x1E}},
        {0x1E, true, true, machine::Key{'a', 0x1E}},
        {0x02, false, true, machine::Key{'1', 0x02}},  // Caps Lock leaves digits alone
        {0x02, true, false, machine::Key{'!', 0x02}},
        {0x28, true, false, machine::Key{'"', 0x28}},
        {0x1C, true, false, machine::Key{13, 0x1C}},
        {0x01, false, false, machine::Key{27, 0x01}},
        {0x0E, false, false, machine::Key{8, 0x0E}},
        {0x48, true, false, machine::Key{0, 0x48}},
        {0x53, false, false, machine::Key{0, 0x53}},
        {0x85, false, false, machine::Key{0, 0x85}},
        {0x2A, false, false, std::nullopt},  // left Shift queues nothing
        {0x1D, false, false, std::nullopt},  // Ctrl
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.scanCode));
        const std::optional<machine::Key> key = host::keyForScanCode(c.scanCode, c.shift, c.capsLock);
        ASSERT_EQ(key.has_value(), c.expected.has_value());
        if (!key) continue;
        EXPECT_EQ(key->character, c.expected->character);
        EXPECT_EQ(key->scanCode, c.expected->scanCode);
    }
}

TEST(KeyTable, NamesAreWholeWords) {
    for (const char* name : {"", "Ent", "Enterr", "F0", "F13", "Shift", "ab"}) EXPECT_FALSE(host::keyForName(name)) << name;
}

TEST(KeyTable, EveryKeyTheWindowTypesHasANameThatAScriptReadsBack) {
    int named = 0;
    for (int scanCode = 0; scanCode < 256; ++scanCode) {
        for (const bool shift : {false, true}) {
            for (const bool capsLock : {false, true}) {
                const std::optional<machine::Key> key =
                    host::keyForScanCode(static_cast<std::uint8_t>(scanCode), shift, capsLock);
                if (!key) continue;
                SCOPED_TRACE(std::to_string(scanCode) + (shift ? " shift" : "") + (capsLock ? " caps" : ""));
                const std::optional<std::string> name = host::nameOfKey(*key);
                ASSERT_TRUE(name);
                const std::optional<machine::Key> back = host::keyForName(*name);
                ASSERT_TRUE(back) << *name;
                EXPECT_EQ(back->character, key->character) << *name;
                EXPECT_EQ(back->scanCode, key->scanCode) << *name;
                ++named;
            }
        }
    }
    EXPECT_GT(named, 4 * 60) << "the window types fewer keys than the table holds";
    EXPECT_EQ(host::nameOfKey({' ', 0x39}), "Space");  // a blank would vanish from the line
    EXPECT_EQ(host::nameOfKey({'p', 0x19}), "p");
    EXPECT_EQ(host::nameOfKey({0, 0x4B}), "Left");
    EXPECT_FALSE(host::nameOfKey({'p', 0x4B}));  // no key types it
    EXPECT_FALSE(host::nameOfKey({0, 0x99}));
}

}  // namespace
