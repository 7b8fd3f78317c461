// The PC keyboard's US layout: key names of scripts and physical keys of the window, as the
// character codes and scan codes that reach the BIOS keyboard queue.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/window_module.h"
#include "machine/machine_state.h"

namespace host {

// A named key of a script: Enter, Esc, Backspace, Tab, Space, Up, Down, Left, Right, Home, End,
// PgUp, PgDn, Ins, Del, F1 to F12, Pad0 to Pad9, Pad., Pad+, Pad-, Pad* and Pad/ (the keypad's
// characters; letter case ignored), one printable ASCII character standing for itself, or one
// character of code page 437's upper half in UTF-8 (é), which comes with scan code 0.
std::optional<machine::Key> keyForName(std::string_view name);

// The key that types a printable ASCII character (blank included), Shift held where the
// character needs it.
std::optional<machine::Key> keyForCharacter(char character);

// A character of a script's text: printable ASCII as keyForCharacter types it, or one of code
// page 437's upper half (é), which comes with scan code 0.
std::optional<machine::Key> keyForTextCharacter(std::uint32_t codePoint);

// The script's name for a key as keyForName reads it back: the character itself when it is
// printable and not a blank, else the key's name; nothing for a key that no name gives. A
// printable character that another layout typed on another key is named by the character, which
// reads back with the US layout's scan code; one of the upper half, in UTF-8, with scan code 0.
std::optional<std::string> nameOfKey(machine::Key key);

// A physical key named by its PC scan code, with the state of Shift and Caps Lock; nothing for
// keys that put nothing in the queue (Shift itself, Ctrl, Alt, the locks).
std::optional<machine::Key> keyForScanCode(std::uint8_t scanCode, bool shift, bool capsLock);

// A key of the numeric keypad by its scan code: with numeric (Num Lock on, or off with Shift
// held) the digit or the point; otherwise Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins and
// Del as the grey keys give them, and nothing for the 5. The signs are always themselves.
std::optional<machine::Key> keyForKeypad(std::uint8_t scanCode, bool numeric);

// A key the window saw go down, with the state of Shift, Caps Lock and Num Lock it came with,
// and the character the desktop's layout typed, in code page 437.
std::optional<machine::Key> keyForPress(const FrostKeyPress& press);

}  // namespace host
