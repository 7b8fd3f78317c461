// Keys as the programs see them: the key text of the non-waiting read.
#pragma once

#include <string>

#include "machine/machine_state.h"

namespace console {

// A key without a character code: arrows, function keys. The enhanced keyboard's own code E0h
// for its extra keys counts as none, as the BIOS's compatible read reports them.
inline bool isExtendedKey(machine::Key key) {
    return key.character == 0 || (key.character == 0xE0 && key.scanCode != 0);
}

// One character, or code 0 followed by the scan code.
inline std::string keyText(machine::Key key) {
    if (isExtendedKey(key)) return std::string{'\0', static_cast<char>(key.scanCode)};
    return std::string(1, static_cast<char>(key.character));
}

}  // namespace console
