// The US layout as a table of scan codes: each key's name, its character and its shifted one.
#include "host/key_table.h"

#include <cctype>

#include "host/utf8.h"
#include "machine/bios_font.h"
#include "machine/scan_codes.h"

namespace host {

namespace {

namespace scan = machine::scan;

struct PcKey {
    std::uint8_t scanCode = 0;
    char normal = 0;   // 0: the key has no character code, so the BIOS queues 0 and the scan code
    char shifted = 0;
    std::string_view name = {};
};

constexpr PcKey kKeys[] = {
    {scan::kEsc, 27, 27, "Esc"},
    {scan::k1, '1', '!'}, {scan::k2, '2', '@'}, {scan::k3, '3', '#'}, {scan::k4, '4', '$'}, {scan::k5, '5', '%'},
    {scan::k6, '6', '^'}, {scan::k7, '7', '&'}, {scan::k8, '8', '*'}, {scan::k9, '9', '('}, {scan::k0, '0', ')'},
    {scan::kMinus, '-', '_'}, {scan::kEquals, '=', '+'},
    {scan::kBackspace, 8, 8, "Backspace"},
    {scan::kTab, 9, 9, "Tab"},
    {scan::kQ, 'q', 'Q'}, {scan::kW, 'w', 'W'}, {scan::kE, 'e', 'E'}, {scan::kR, 'r', 'R'}, {scan::kT, 't', 'T'},
    {scan::kY, 'y', 'Y'}, {scan::kU, 'u', 'U'}, {scan::kI, 'i', 'I'}, {scan::kO, 'o', 'O'}, {scan::kP, 'p', 'P'},
    {scan::kLeftBracket, '[', '{'}, {scan::kRightBracket, ']', '}'},
    {scan::kEnter, 13, 13, "Enter"},
    {scan::kA, 'a', 'A'}, {scan::kS, 's', 'S'}, {scan::kD, 'd', 'D'}, {scan::kF, 'f', 'F'}, {scan::kG, 'g', 'G'},
    {scan::kH, 'h', 'H'}, {scan::kJ, 'j', 'J'}, {scan::kK, 'k', 'K'}, {scan::kL, 'l', 'L'},
    {scan::kSemicolon, ';', ':'}, {scan::kApostrophe, '\'', '"'}, {scan::kBackQuote, '`', '~'},
    {scan::kBackslash, '\\', '|'},
    {scan::kZ, 'z', 'Z'}, {scan::kX, 'x', 'X'}, {scan::kC, 'c', 'C'}, {scan::kV, 'v', 'V'}, {scan::kB, 'b', 'B'},
    {scan::kN, 'n', 'N'}, {scan::kM, 'm', 'M'},
    {scan::kComma, ',', '<'}, {scan::kPeriod, '.', '>'}, {scan::kSlash, '/', '?'},
    {scan::kSpace, ' ', ' ', "Space"},
    {scan::kF1, 0, 0, "F1"}, {scan::kF2, 0, 0, "F2"}, {scan::kF3, 0, 0, "F3"}, {scan::kF4, 0, 0, "F4"},
    {scan::kF5, 0, 0, "F5"}, {scan::kF6, 0, 0, "F6"}, {scan::kF7, 0, 0, "F7"}, {scan::kF8, 0, 0, "F8"},
    {scan::kF9, 0, 0, "F9"}, {scan::kF10, 0, 0, "F10"},
    {scan::kHome, 0, 0, "Home"}, {scan::kUp, 0, 0, "Up"}, {scan::kPgUp, 0, 0, "PgUp"},
    {scan::kLeft, 0, 0, "Left"}, {scan::kRight, 0, 0, "Right"},
    {scan::kEnd, 0, 0, "End"}, {scan::kDown, 0, 0, "Down"}, {scan::kPgDn, 0, 0, "PgDn"},
    {scan::kIns, 0, 0, "Ins"}, {scan::kDel, 0, 0, "Del"},
    {scan::kF11, 0, 0, "F11"}, {scan::kF12, 0, 0, "F12"},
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
    {scan::kHome, '7', true}, {scan::kUp, '8', true}, {scan::kPgUp, '9', true}, {scan::kPadMinus, '-', false},
    {scan::kLeft, '4', true}, {scan::kPadFive, '5', true}, {scan::kRight, '6', true}, {scan::kPadPlus, '+', false},
    {scan::kEnd, '1', true}, {scan::kDown, '2', true}, {scan::kPgDn, '3', true},
    {scan::kIns, '0', true}, {scan::kDel, '.', true}, {scan::kPadMultiply, '*', false}, {scan::kSlash, '/', false},
};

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
        if (scanCode == scan::kPadFive) return std::nullopt;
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
    const std::vector<std::uint32_t> points = codePointsOf(name);
    if (points.size() != 1 || points[0] < 0x80) return std::nullopt;
    return keyForTextCharacter(points[0]);
}

std::optional<machine::Key> keyForTextCharacter(std::uint32_t codePoint) {
    if (codePoint < 0x80) return keyForCharacter(static_cast<char>(codePoint));
    // As a layout types it: the programs read only the character, so it comes with no scan code,
    // as Alt and the keypad's digits type it.
    if (const std::optional<std::uint8_t> code = codePageCode(codePoint)) return machine::Key{*code, 0};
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
