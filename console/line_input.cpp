// Reading a typed line: echo and Backspace, the 255-character limit, and the one value it holds.
#include <vector>

#include "console/console.h"
#include "console/key_text.h"
#include "machine/keyboard.h"

namespace console {

namespace {

constexpr std::size_t kLongestLine = 255;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kBackspace = 8;

struct LineValue {
    std::string text;
    bool alone = true;  // nothing but blanks follows it
};

LineValue valueOf(const std::string& line) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return {};
    LineValue value;
    std::size_t rest = line.size();
    if (line[start] == '"') {
        const std::size_t close = line.find('"', start + 1);
        value.text = line.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
        if (close != std::string::npos) rest = close + 1;
    } else {
        const std::size_t comma = line.find(',', start);
        value.text = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        value.text.erase(value.text.find_last_not_of(' ') + 1);
        if (comma != std::string::npos) rest = comma;
    }
    value.alone = line.find_first_not_of(' ', rest) == std::string::npos;
    return value;
}

}  // namespace

machine::Key Console::waitForKey() {
    for (;;) {
        if (const auto key = machine::popKey(pc().keyboard)) return *key;
        machine_.waitForKeyUntil(machine::kForever);
    }
}

// The rows a typed line has wrapped away from, as they stand now: a wrap from row 24 or 25
// scrolls rows 1 to 24 up, and row 25 itself never moves.
void Console::noteLineWrap(std::vector<int>& wrappedRows, int fromRow) {
    if (fromRow < kWindowRows) {
        wrappedRows.push_back(fromRow);
        return;
    }
    for (int& row : wrappedRows) {
        if (row <= kWindowRows) --row;
    }
    wrappedRows.push_back(fromRow == kWindowRows ? kWindowRows - 1 : fromRow);
}

// Backspace takes back the cell before the cursor, across the start of a row too: the last
// cell of the row the line wrapped away from.
void Console::stepCursorBack(std::vector<int>& wrappedRows) {
    if (column_ > 1) {
        --column_;
    } else if (!wrappedRows.empty()) {
        row_ = wrappedRows.back();
        wrappedRows.pop_back();
        column_ = machine::kTextColumns;
    }
    drawCharacter(row_, column_, ' ');
    syncCursorToMachine();
}

std::string Console::readTypedLine() {
    std::string line;
    std::vector<int> wrappedRows;
    for (;;) {
        const machine::Key key = waitForKey();
        if (isExtendedKey(key)) continue;  // no editing keys beyond Backspace and Enter
        if (key.character == kEnter) return line;
        if (key.character == kBackspace) {
            if (!line.empty()) {
                line.pop_back();
                stepCursorBack(wrappedRows);
            }
        } else if (key.character < ' ') {
            continue;
        } else if (line.size() == kLongestLine) {
            beep();
        } else {
            line += static_cast<char>(key.character);
            const int row = row_;
            const bool wraps = column_ > machine::kTextColumns;
            putCharacter(key.character);
            if (wraps) noteLineWrap(wrappedRows, row);
        }
        machine_.noteDisplayWrite();
    }
}

std::string Console::readLine(std::string_view prompt) {
    for (;;) {
        printItem(prompt, false);
        const std::string line = readTypedLine();
        newLine();
        LineValue value = valueOf(line);
        if (value.alone) return std::move(value.text);
        newLine();
        printItem("Redo from start", true);
    }
}

}  // namespace console
