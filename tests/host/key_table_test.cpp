// The US layout table shared by scripts and the window, and the window's own keys through it:
// the numeric keypad with Num Lock on and off.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/key_table.h"
#include "host/sdl_keys.h"

namespace {

// A key's script name must read back to the same character and scan code.
void expectNameReadsBack(const machine::Key& key) {
    const std::optional<std::string> name = host::nameOfKey(key);
    ASSERT_TRUE(name);
    const std::optional<machine::Key> back = host::keyForName(*name);
    ASSERT_TRUE(back) << *name;
    EXPECT_EQ(back->character, key.character) << *name;
    EXPECT_EQ(back->scanCode, key.scanCode) << *name;
}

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

struct KeypadCase {
    SDL_Scancode sdl;
    Uint16 modifiers;
    int character;  // -1: the key types nothing
    int scanCode;
};

TEST(WindowKeys, TheKeypadTypesWhatAPcKeypadTypesWithNumLockOnAndOff) {
    const KeypadCase cases[] = {
        // Num Lock off: the grey keys' codes, nothing for the 5.
        {SDL_SCANCODE_KP_8, KMOD_NONE, 0, 0x48}, {SDL_SCANCODE_KP_2, KMOD_NONE, 0, 0x50},
        {SDL_SCANCODE_KP_4, KMOD_NONE, 0, 0x4B}, {SDL_SCANCODE_KP_6, KMOD_NONE, 0, 0x4D},
        {SDL_SCANCODE_KP_7, KMOD_NONE, 0, 0x47}, {SDL_SCANCODE_KP_1, KMOD_NONE, 0, 0x4F},
        {SDL_SCANCODE_KP_9, KMOD_NONE, 0, 0x49}, {SDL_SCANCODE_KP_3, KMOD_NONE, 0, 0x51},
        {SDL_SCANCODE_KP_0, KMOD_NONE, 0, 0x52}, {SDL_SCANCODE_KP_PERIOD, KMOD_NONE, 0, 0x53},
        {SDL_SCANCODE_KP_5, KMOD_NONE, -1, 0},
        // Num Lock on: the digits and the point, on the keypad's own scan codes.
        {SDL_SCANCODE_KP_8, KMOD_NUM, '8', 0x48}, {SDL_SCANCODE_KP_4, KMOD_NUM, '4', 0x4B},
        {SDL_SCANCODE_KP_5, KMOD_NUM, '5', 0x4C}, {SDL_SCANCODE_KP_0, KMOD_NUM, '0', 0x52},
        {SDL_SCANCODE_KP_PERIOD, KMOD_NUM, '.', 0x53},
        // Shift turns Num Lock round for the digits.
        {SDL_SCANCODE_KP_6, KMOD_NUM | KMOD_LSHIFT, 0, 0x4D}, {SDL_SCANCODE_KP_6, KMOD_LSHIFT, '6', 0x4D},
        // The signs and Enter are always themselves.
        {SDL_SCANCODE_KP_MINUS, KMOD_NONE, '-', 0x4A}, {SDL_SCANCODE_KP_PLUS, KMOD_NUM, '+', 0x4E},
        {SDL_SCANCODE_KP_MULTIPLY, KMOD_NONE, '*', 0x37}, {SDL_SCANCODE_KP_DIVIDE, KMOD_LSHIFT, '/', 0x35},
        {SDL_SCANCODE_KP_ENTER, KMOD_NONE, 13, 0x1C}, {SDL_SCANCODE_KP_ENTER, KMOD_NUM, 13, 0x1C},
        // The grey arrows keep their codes whatever Num Lock says.
        {SDL_SCANCODE_LEFT, KMOD_NUM, 0, 0x4B}, {SDL_SCANCODE_HOME, KMOD_NUM | KMOD_LSHIFT, 0, 0x47},
    };
    for (const KeypadCase& c : cases) {
        SCOPED_TRACE("SDL scan code " + std::to_string(c.sdl) + " modifiers " + std::to_string(c.modifiers));
        SDL_Keysym keysym{};
        keysym.scancode = c.sdl;
        keysym.mod = c.modifiers;
        const std::optional<FrostKeyPress> press = host::pcKeyFor(keysym);
        ASSERT_TRUE(press);
        const std::optional<machine::Key> key = host::keyForPress(*press);
        if (c.character < 0) {
            EXPECT_FALSE(key);
            continue;
        }
        ASSERT_TRUE(key);
        EXPECT_EQ(key->character, c.character);
        EXPECT_EQ(key->scanCode, c.scanCode);
        // A key let go is known by its place alone.
        const std::optional<FrostKeyPress> release = host::pcKeyReleased(keysym);
        ASSERT_TRUE(release);
        EXPECT_TRUE(release->released);
        EXPECT_EQ(release->scanCode, c.scanCode);
        // And a recording names it so that its replay types the same.
        expectNameReadsBack(*key);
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
                expectNameReadsBack(*key);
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
