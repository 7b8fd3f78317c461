// The US layout table shared by scripts and the window, and the window's own keys through it:
// the numeric keypad with Num Lock on and off.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/key_table.h"
#include "host/sdl_keys.h"

namespace {

// A key's script name must read back to the same character and scan code.
void expectNameReadsBack(const machine::Key& key) {
    // The scan code has to survive as well as the character: the name of the keypad's '8' on 48h
    // may not read back as some other key that types an '8'.
    const std::optional<std::string> name = host::nameOfKey(key);
    // An ASSERT that fails leaves only this helper, so the loops that call it go on to their next
    // key. The SCOPED_TRACE each caller sets then tells which key it was.
    ASSERT_TRUE(name);
    const std::optional<machine::Key> back = host::keyForName(*name);
    ASSERT_TRUE(back) << *name;
    EXPECT_EQ(back->character, key.character) << *name;
    EXPECT_EQ(back->scanCode, key.scanCode) << *name;
}

TEST(KeyTable, EveryPrintableCharacterTypesItselfOnAKeyThatShiftsBackToIt) {
    // An int, so that the trace prints the character's code and the comparisons below are between
    // numbers.
    for (int c = ' '; c <= '~'; ++c) {
        SCOPED_TRACE(c);
        const std::optional<machine::Key> key = host::keyForCharacter(static_cast<char>(c));
        ASSERT_TRUE(key);
        EXPECT_EQ(key->character, c);
        // The same physical key, pressed with or without Shift, gives the character back.
        const std::optional<machine::Key> plain = host::keyForScanCode(key->scanCode, false, false);
        const std::optional<machine::Key> shifted = host::keyForScanCode(key->scanCode, true, false);
        ASSERT_TRUE(plain && shifted);
        // Either level will do, since the character does not say whether it needs Shift. For '!'
        // on 02h the plain key gives '1' and only the shifted one matches.
        EXPECT_TRUE(plain->character == c || shifted->character == c);
    }
}

TEST(KeyTable, ControlCharactersAreNoCharacterKeys) {
    // Codes 13 and 27 are what the keys 1Ch and 01h type, yet a lookup by character must not find
    // them. The cast prints the code in the message instead of the raw control character.
    for (char c : {'\t', '\n', '\r', '\x1B', '\x7F'}) EXPECT_FALSE(host::keyForCharacter(c)) << int(c);
}

TEST(KeyTable, PhysicalKeysFollowShiftAndCapsLockAsThePcDoes) {
    // Shift and Caps Lock cancel each other on a letter: 1Eh is 'a' with neither or both and 'A'
    // with just one. Character 0 is still a key that gets queued, known by its scan code, while
    // nullopt means that nothing is queued at all.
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
        // The ASSERT above has shown that both sides are empty here, so neither optional is read
        // without a value.
        if (!key) continue;
        EXPECT_EQ(key->character, c.expected->character);
        EXPECT_EQ(key->scanCode, c.expected->scanCode);
    }
}

struct KeypadCase {
    SDL_Scancode sdl;
    Uint16 modifiers;
    int character;  // -1: the key types nothing
    // Not compared when the character is -1: the loop moves on before it gets to the scan code.
    int scanCode;
};

TEST(WindowKeys, TheKeypadTypesWhatAPcKeypadTypesWithNumLockOnAndOff) {
    // The modifiers change only the character, never the scan code: KP_8 is 48h both as character
    // 0 with Num Lock off and as '8' with it on.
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
        // Zeroed, with only the place and the modifiers filled in, so the layout's character in
        // sym stays 0 and cannot be what decides the result.
        SDL_Keysym keysym{};
        keysym.scancode = c.sdl;
        keysym.mod = c.modifiers;
        const std::optional<FrostKeyPress> press = host::pcKeyFor(keysym);
        // There must be a press even for the 5 with Num Lock off. That it types nothing shows only
        // in the next step, when keyForPress turns the press into a machine key.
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
    // Each name is near a real one or starts like one: "Ent" stops short of Enter, "Enterr" runs
    // past it, and "ab" begins with "a", a name in itself. A match on a prefix would let some of
    // them through.
    for (const char* name : {"", "Ent", "Enterr", "F0", "F13", "Shift", "ab"}) EXPECT_FALSE(host::keyForName(name)) << name;
}

TEST(KeyTable, EveryKeyTheWindowTypesHasANameThatAScriptReadsBack) {
    int named = 0;
    // Wider than the scan code it is cast to, because an 8-bit counter would wrap from 255 to 0
    // and the loop would not end.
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
    // A scan code that types something in all four states of Shift and Caps Lock counts four
    // times, so 240 stands for 60 such keys. Without this check the test would pass even if
    // keyForScanCode gave no keys, since the loop skips empty results.
    EXPECT_GT(named, 4 * 60) << "the window types fewer keys than the table holds";
    EXPECT_EQ(host::nameOfKey({' ', 0x39}), "Space");  // a blank would vanish from the line
    EXPECT_EQ(host::nameOfKey({'p', 0x19}), "p");
    EXPECT_EQ(host::nameOfKey({0, 0x4B}), "Left");
    // Another layout's letter on another key is named by the letter; what no script can say is
    // not named at all.
    EXPECT_EQ(host::nameOfKey({'a', 0x10}), "a");
    // The key holds one byte of code page 437, the name the same character in UTF-8: 82h becomes
    // C3 A9.
    EXPECT_EQ(host::nameOfKey({0x82, 0x03}), "\xC3\xA9");  // the French e with its acute, on the 2
    EXPECT_FALSE(host::nameOfKey({0, 0x99}));
}

TEST(KeyTable, EveryCharacterOfTheCodePagesUpperHalfHasAUtf8NameThatReadsBack) {
    for (int code = 0x80; code <= 0xFF; ++code) {
        SCOPED_TRACE(code);
        // Scan code 0 goes in and must come back, so such a name stands for a character without a
        // place on the keyboard.
        expectNameReadsBack({static_cast<std::uint8_t>(code), 0});
    }
    const std::optional<machine::Key> sharpS = host::keyForName("\xC3\x9F");  // code 0E1h
    ASSERT_TRUE(sharpS);
    // The loop above proves only that the two directions agree, which a table with two codes
    // swapped would also pass. This pins one character to its actual code.
    EXPECT_EQ(sharpS->character, 0xE1);
    // The last name starts with E2 94 80, a line-drawing character that the code page does have,
    // so only the x after it makes the name wrong.
    for (const char* name : {"\xE2\x82\xAC", "\xC3\xA9\xC3\xA9", "\xC3", "\xE2\x94\x80x"})  // euro, two, cut, and more
        EXPECT_FALSE(host::keyForName(name)) << name;
}

// The window's keys as SDL brings them: each press with the text event that follows it, or none.
struct SdlEvent {
    // A repeat is a key going down with SDL's repeat flag set; a text event uses only utf8.
    enum Kind { down, repeat, up, text } kind;
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    Uint16 modifiers = KMOD_NONE;
    // A Unicode value, not a code page one: the e with its acute is E9h here and 82h once it is
    // typed.
    SDL_Keycode plain = SDLK_UNKNOWN;  // the layout's character on the key
    // May hold several characters, each of which then becomes a key of its own.
    const char* utf8 = "";
};

// A character of -1 marks a press that reached the program's side but gives no machine key.
struct TypedKey {
    int character;
    int scanCode;
    bool operator==(const TypedKey&) const = default;
};

// What reaches the machine's queue: each press, through the program's side of the window.
std::vector<TypedKey> typedBy(const std::vector<SdlEvent>& events, bool textInput = true) {
    // One object takes all the events of a case, since a press and the text that gives it its
    // character arrive separately and have to be brought together.
    host::LayoutTyping typing;
    std::vector<FrostKeyPress> typed;
    for (const SdlEvent& e : events) {
        SDL_KeyboardEvent key{};
        key.keysym.scancode = e.scancode;
        key.keysym.mod = e.modifiers;
        key.keysym.sym = e.plain;
        key.repeat = e.kind == SdlEvent::repeat ? 1 : 0;
        if (e.kind == SdlEvent::text) typing.text(e.utf8, typed);
        else if (e.kind == SdlEvent::up) typing.keyUp(key, typed);
        else typing.keyDown(key, textInput, typed);
    }
    std::vector<TypedKey> keys;
    for (const FrostKeyPress& press : typed) {
        // Releases land in the same list as presses and would otherwise count as keys typed.
        if (press.released) continue;
        const std::optional<machine::Key> key = host::keyForPress(press);
        // Keeps two kinds of nothing apart: a press without a key is listed as -1 with its scan
        // code, as for the euro sign on 12h, while a key that caused no press leaves no entry, as
        // for left Alt with Q.
        keys.push_back(key ? TypedKey{key->character, key->scanCode} : TypedKey{-1, press.scanCode});
    }
    return keys;
}

// Numbers in decimal, for the failure message: 'a' on 10h reads "(97, 16) ".
std::string describe(const std::vector<TypedKey>& keys) {
    std::string text;
    for (const TypedKey& key : keys)
        text.append("(").append(std::to_string(key.character)).append(", ").append(std::to_string(key.scanCode)).append(") ");
    return text;
}

TEST(WindowKeys, CharactersComeFromTheLayoutAndScanCodesFromThePlace) {
    using E = SdlEvent;
    // The dead circumflex shows how the two halves meet: its key goes down and up without text and
    // types nothing, then E goes down and the text brings the accented letter, giving 88h from the
    // text and 12h from E's place. With right Alt held, text that differs from the key's plain
    // character is typed ('@' against E0h), and text equal to it is dropped ('q' against 'q').
    const struct {
        const char* what;
        std::vector<SdlEvent> events;
        std::vector<TypedKey> typed;
    } cases[] = {
        {"French a on the US Q, one key",
         {{E::down, SDL_SCANCODE_Q, KMOD_NONE, 'a'}, {E::text, {}, {}, {}, "a"}, {E::up, SDL_SCANCODE_Q}},
         {{'a', 0x10}}},
        {"Shift and the French 1 key: the digit",
         {{E::down, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT}, {E::down, SDL_SCANCODE_1, KMOD_LSHIFT, '&'},
          {E::text, {}, {}, {}, "1"}},
         {{'1', 0x02}}},
        {"e with its acute: code page 437's 82h",
         {{E::down, SDL_SCANCODE_2, KMOD_NONE, 0xE9}, {E::text, {}, {}, {}, "\xC3\xA9"}}, {{0x82, 0x03}}},
        {"a dead circumflex types nothing, the e after it the e with the circumflex",
         {{E::down, SDL_SCANCODE_LEFTBRACKET}, {E::up, SDL_SCANCODE_LEFTBRACKET},
          {E::down, SDL_SCANCODE_E, KMOD_NONE, 'e'}, {E::text, {}, {}, {}, "\xC3\xAA"}},
         {{0x88, 0x12}}},
        {"a dead key followed at once by another key",
         {{E::down, SDL_SCANCODE_LEFTBRACKET}, {E::down, SDL_SCANCODE_E, KMOD_NONE, 'e'}, {E::text, {}, {}, {}, "e"}},
         {{'e', 0x12}}},
        {"the desktop's repeats and their text are left out",
         {{E::down, SDL_SCANCODE_Q, KMOD_NONE, 'a'}, {E::text, {}, {}, {}, "a"}, {E::repeat, SDL_SCANCODE_Q, KMOD_NONE, 'a'},
          {E::text, {}, {}, {}, "a"}, {E::repeat, SDL_SCANCODE_Q, KMOD_NONE, 'a'}, {E::text, {}, {}, {}, "a"}},
         {{'a', 0x10}}},
        {"arrows and Enter go at once, whatever the layout",
         {{E::down, SDL_SCANCODE_LEFT}, {E::down, SDL_SCANCODE_RETURN}, {E::down, SDL_SCANCODE_ESCAPE}},
         {{0, 0x4B}, {13, 0x1C}, {27, 0x01}}},
        {"the keypad's digit by Num Lock, its text left out",
         {{E::down, SDL_SCANCODE_KP_1, KMOD_NUM}, {E::text, {}, {}, {}, "1"}}, {{'1', 0x4F}}},
        {"AltGr's at sign on the French 0 key",
         {{E::down, SDL_SCANCODE_0, KMOD_RALT, 0xE0}, {E::text, {}, {}, {}, "@"}}, {{'@', 0x0B}}},
        {"AltGr's euro sign, which the code page lacks, types nothing",
         {{E::down, SDL_SCANCODE_E, KMOD_RALT, 'e'}, {E::text, {}, {}, {}, "\xE2\x82\xAC"}}, {{-1, 0x12}}},
        {"right Alt on a layout without AltGr is Alt: its letter is left out",
         {{E::down, SDL_SCANCODE_Q, KMOD_RALT, 'q'}, {E::text, {}, {}, {}, "q"}}, {}},
        {"left Alt and Ctrl with a letter type nothing",
         {{E::down, SDL_SCANCODE_Q, KMOD_LALT, 'q'}, {E::text, {}, {}, {}, "q"}, {E::down, SDL_SCANCODE_C, KMOD_LCTRL, 'c'}},
         {}},
        {"a Russian letter, which the code page lacks, is the US letter of its place",
         {{E::down, SDL_SCANCODE_P, KMOD_NONE, 0x437}, {E::text, {}, {}, {}, "\xD0\xB7"}}, {{'p', 0x19}}},
        {"an input method's text of its own, with no scan code",
         {{E::text, {}, {}, {}, "\xC3\xA7" "a"}}, {{0x87, 0}, {'a', 0}}},
    };
    // Every call of typedBy starts with a fresh LayoutTyping, so no case inherits a dead or held
    // key from the one before, and the call for the message repeats the result that was compared.
    for (const auto& c : cases) EXPECT_EQ(typedBy(c.events), c.typed) << c.what << ": " << describe(typedBy(c.events));
}

TEST(WindowKeys, WithoutTextInputCharactersComeByPlace) {
    // The same key as in the first French case, which gave 'a'. No text event will follow here, so
    // the press has to go out at once with the US letter of its place. The parentheses around the
    // vector keep the macro from splitting it at its comma.
    EXPECT_EQ(typedBy({{SdlEvent::down, SDL_SCANCODE_Q, KMOD_NONE, 'a'}}, false), (std::vector<TypedKey>{{'q', 0x10}}));
}

}  // namespace
