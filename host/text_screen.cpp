// Code page 437 to UTF-8, row by row of the BIOS text screen.
#include "host/text_screen.h"

#include <optional>

#include "host/utf8.h"
#include "machine/bios_font.h"

namespace host {

// Turns the emulated display into plain text. In text mode the 80x25 cells become UTF-8 rows; in
// another mode a single line gives a number instead. The mode check guards only displayAsText, so
// textScreenRows reads the text cells whatever mode is set.
bool inTextMode(const machine::MachineState& pc) { return pc.bios.videoMode == machine::kBiosText80x25; }

std::vector<std::string> textScreenRows(const machine::MachineState& pc) {
    std::vector<std::string> rows;
    for (const auto& cells : pc.bios.text) {
        // Ends one past the last visible cell; a blank row gives an empty string and keeps its
        // place.
        int used = machine::kTextColumns;
        // Code 0 shows as a blank as well.
        while (used > 0 && (cells[used - 1].character == ' ' || cells[used - 1].character == 0)) --used;
        std::string row;
        for (int column = 0; column < used; ++column) {
            const std::uint8_t code = cells[column].character;
            appendUtf8(row, code == 0 ? U' ' : machine::cp437ToUnicode(code));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string displayAsText(const machine::MachineState& pc) {
    if (!inTextMode(pc)) {
        const std::optional<int> number = machine::displayModeOfBiosMode(pc.bios.videoMode);
        // Without a matching display mode, the raw BIOS mode number is written.
        return "graphics " + (number ? std::to_string(*number) : std::to_string(pc.bios.videoMode)) + "\n";
    }
    std::string text;
    for (const std::string& row : textScreenRows(pc)) text += row + "\n";
    return text;
}

}  // namespace host
