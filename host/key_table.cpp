// The US layout as a table of scan codes: each key's name, its character and its shifted one.
#include "host/key_table.h"

#include <cctype>

#include "host/utf8.h"
#include "machine/bios_font.h"

namespace host {

namespace {

struct PcKey {
    std::uint8_t scanCode = 0;
    char normal = 0;   // 0: the key has no character code, so the BIOS queues 0 and the scan code
    char shifted = 0;
    std::string_view name = {};
};

constexpr PcKey kKeys[] = {
    {0x01, 27, 27, "Esc"},
    {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'},
    {0x0E, 8, 8, "Backspace"},
    {0x0F, 9, 9, "Tab"},
    {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'}, {0x13, 'r', 'R'}, {0x14, 't', 'T'},
    {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'}, {0x18, 'o', 'O'}, {0x19, 'p', 'P'},
    {0x1A, '[', '{'}, {0x1B, ']', '}'},
    {0x1C, 13, 13, "Enter"},
    {0x1E, 'a', 'A'}, {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'}, {0x22, 'g', 'G'},
    {0x23, 'h', 'H'}, {0x24, 'j', 'J'}, {0x25, 'k', 'K'}, {0x26, 'l', 'L'},
    {0x27, ';', ':'}, {0x28, '\'', '"'}, {0x29, '`', '~'}, {0x2B, '\\', '|'},
    {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'}, {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},
    {0x31, 'n', 'N'}, {0x32, 'm', 'M'},
    {0x33, ',', '<'}, {0x34, '.', '>'}, {0x35, '/', '?'},
    {0x39, ' ', ' ', "Space"},
    {0x3B, 0, 0, "F1"}, {0x3C, 0, 0, "F2"}, {0x3D, 0, 0, "F3"}, {0x3E, 0, 0, "F4"},
    {0x3F, 0, 0, "F5"}, {0x40, 0, 0, "F6"}, {0x41, 0, 0, "F7"}, {0x42, 0, 0, "F8"},
    {0x43, 0, 0, "F9"}, {0x44, 0, 0, "F10"},
    {0x47, 0, 0, "Home"}, {0x48, 0, 0, "Up"}, {0x49, 0, 0, "PgUp"},
    {0x4B, 0, 0, "Left"}, {0x4D, 0, 0, "Right"},
    {0x4F, 0, 0, "End"}, {0x50, 0, 0, "Down"}, {0x51, 0, 0, "PgDn"},
    {0x52, 0, 0, "Ins"}, {0x53, 0, 0, "Del"},
    {0x85, 0, 0, "F11"}, {0x86, 0, 0, "F12"},
};

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

machine::Key pcKeyCodes(const PcKey& key, char character) {
    return {static_cast<std::uint8_t>(character), key.scanCode};
}

struct KeypadKey {
    std::uint8_t scanCode;
    char numeric;
    bool editing;  // without Num Lock a key without a character: the arrows and their neighbours
};

constexpr KeypadKey kKeypad[] = {
    {0x47, '7', true}, {0x48, '8', true}, {0x49, '9', true}, {0x4A, '-', false},
    {0x4B, '4', true}, {0x4C, '5', true}, {0x4D, '6', true}, {0x4E, '+', false},
    {0x4F, '1', true}, {0x50, '2', true}, {0x51, '3', true},
    {0x52, '0', true}, {0x53, '.', true}, {0x37, '*', false}, {0x35, '/', false},
};

constexpr std::uint8_t kKeypadFive = 0x4C;

// The keypad's characters, named "Pad7", "Pad." and so on, as Num Lock gives them.
constexpr std::string_view kKeypadPrefix = "Pad";

// Control codes and the house sign of code 7Fh are no characters a key types.
std::optional<std::uint8_t> codePageCode(std::uint32_t character) {
    for (int code = ' '; code <= 0xFF; ++code)
        if (code != 0x7F && machine::cp437ToUnicode(static_cast<std::uint8_t>(code)) == character)
            return static_cast<std::uint8_t>(code);
    return std::nullopt;
}

std::optional<machine::Key> keypadKeyForCharacter(char character) {
    for (const KeypadKey& key : kKeypad)
        if (key.numeric == character) return machine::Key{static_cast<std::uint8_t>(character), key.scanCode};
    return std::nullopt;
}

}  // namespace

std::optional<machine::Key> keyForKeypad(std::uint8_t scanCode, bool numeric) {
    for (const KeypadKey& key : kKeypad) {
        if (key.scanCode != scanCode) continue;
        if (numeric || !key.editing) return machine::Key{static_cast<std::uint8_t>(key.numeric), scanCode};
        if (scanCode == kKeypadFive) return std::nullopt;
        return machine::Key{0, scanCode};
    }
    return std::nullopt;
}

std::optional<machine::Key> keyForPress(const FrostKeyPress& press) {
    if (press.character != 0) {
        if (const std::optional<std::uint8_t> code = codePageCode(press.character))
            return machine::Key{*code, press.scanCode};
        // A character the code page lacks, of a layout for another script: the key's US
        // character keeps the game's letters working. AltGr's extras have none to fall back on.
        if (press.altGr) return std::nullopt;
    }
    if (press.keypad) return keyForKeypad(press.scanCode, press.numLock != press.shift);
    return keyForScanCode(press.scanCode, press.shift, press.capsLock);
}

std::optional<machine::Key> keyForName(std::string_view name) {
    if (name.size() == 1) return keyForCharacter(name[0]);
    if (name.size() == kKeypadPrefix.size() + 1 && sameNameIgnoringCase(name.substr(0, kKeypadPrefix.size()), kKeypadPrefix))
        return keypadKeyForCharacter(name.back());
    for (const PcKey& key : kKeys)
        if (!key.name.empty() && sameNameIgnoringCase(key.name, name)) return pcKeyCodes(key, key.normal);
    // A character of code page 437's upper half, in UTF-8, as a layout types it: the programs read
    // only its character, so it comes with no scan code, as Alt and the keypad's digits type it.
    const std::vector<std::uint32_t> points = codePointsOf(name);
    if (points.size() != 1 || points[0] < 0x80) return std::nullopt;
    if (const std::optional<std::uint8_t> code = codePageCode(points[0])) return machine::Key{*code, 0};
    return std::nullopt;
}

std::optional<machine::Key> keyForCharacter(char character) {
    if (character < ' ' || character > '~') return std::nullopt;
    for (const PcKey& key : kKeys) {
        if (key.normal == character || key.shifted == character) return pcKeyCodes(key, character);
    }
    return std::nullopt;
}

std::optional<std::string> nameOfKey(machine::Key key) {
    const auto same = [key](std::optional<machine::Key> other) {
        return other && other->character == key.character && other->scanCode == key.scanCode;
    };
    if (key.character > ' ' && same(keyForCharacter(static_cast<char>(key.character))))
        return std::string(1, static_cast<char>(key.character));
    for (const PcKey& named : kKeys)
        if (!named.name.empty() && same(pcKeyCodes(named, named.normal))) return std::string(named.name);
    if (same(keypadKeyForCharacter(static_cast<char>(key.character))))
        return std::string(kKeypadPrefix) + static_cast<char>(key.character);
    // A layout's character on another key: the programs read only the character of a key that
    // has one, so the key that types it on the US layout stands for it.
    if (key.character > ' ' && key.character <= '~') return std::string(1, static_cast<char>(key.character));
    if (key.character >= 0x80) {
        std::string name;
        appendUtf8(name, machine::cp437ToUnicode(key.character));
        return name;
    }
    return std::nullopt;
}

std::optional<machine::Key> keyForScanCode(std::uint8_t scanCode, bool shift, bool capsLock) {
    for (const PcKey& key : kKeys) {
        if (key.scanCode != scanCode) continue;
        const bool letter = std::isalpha(static_cast<unsigned char>(key.normal)) != 0;
        return pcKeyCodes(key, shift != (letter && capsLock) ? key.shifted : key.normal);
    }
    return std::nullopt;
}

}  // namespace host
