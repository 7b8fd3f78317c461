// A program's console on the machine: display modes, boxes and image blocks, text and its
// cursor, typed lines and keys, pauses, the bell and the random numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/image_block.h"
#include "console/image_file.h"
#include "console/number_text.h"
#include "console/rounding.h"
#include "machine/machine.h"

namespace console {

inline constexpr int kWindowRows = 24;  // text rows 1 to 24 scroll; row 25 lies below them

class Console {
public:
    // Takes the display mode and the cursor as the program finds them.
    explicit Console(machine::Machine& machine);

    machine::Machine& machine() { return machine_; }

    // Modes 0 (text), 7, 9, 12 and 13; any other is error 5. Clears the screen, loads the mode's
    // palette, homes the cursor, text colour 15.
    void setDisplayMode(int mode);
    void clearScreen();
    // Corners in either order, both included, clamped to the screen; never fails for any
    // coordinates. No pixels in the text mode: error 5.
    void fillBox(float x1, float y1, float x2, float y2, int colour);
    // The end of a program: the mode it found at its start, when it has left it.
    void restoreStartDisplayMode();

    // Actions 0 or, 1 and, 2 inverse, 3 replace, 4 xor. The block is drawn whole or not at all:
    // error 5 when it does not fit on the screen, has no pixels, or passes the storage's end,
    // naming the image file the block was loaded from.
    void drawBlock(float x, float y, const BlockStorage& storage, int elementIndex, BlockAction action);

    void setTextColour(int foreground, std::optional<int> background);
    // Row 1 to 25, column 1 to 80; anything else is error 5 and keeps the cursor.
    void setCursor(std::optional<int> row, std::optional<int> column);
    void printText(std::string_view text, bool endLine);
    // The number text and one blank after it.
    void printNumber(float value, bool endLine);
    void printNumber(int value, bool endLine);
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }  // 81: the next character starts a new line
    // After a child program: its cursor, if it moved the one the machine shows.
    void takeCursorFromMachine();

    // The prompt, then one typed line as one value; a line that is not one value gets
    // "Redo from start" and the prompt again.
    std::string readLine(std::string_view prompt);

    // "" when no key waits, one character, or code 0 and the scan code.
    std::string readKey();
    // n seconds, or until a key is typed meanwhile (it stays queued); n <= 0 or >= 131072
    // waits for a key.
    void sleepSeconds(std::int32_t seconds);
    void beep();
    float nextRandom();

private:
    machine::MachineState& pc() { return pc_; }
    bool inTextMode() const;
    std::uint8_t textAttribute() const;
    // The mode's registers, palette and cleared screen; text colour 15 on 0, cursor home.
    void enterBiosMode(std::uint8_t biosMode);

    void homeCursor();
    int machineColumn() const;
    void syncCursorToMachine();
    void putCharacter(std::uint8_t character);
    void drawCharacter(int row, int column, std::uint8_t character);
    void newLine();
    void scrollTextWindow();
    static void noteLineWrap(std::vector<int>& wrappedRows, int fromRow);
    void stepCursorBack(std::vector<int>& wrappedRows);
    void printItem(std::string_view text, bool withLineEnd);

    std::string readTypedLine();
    machine::Key waitForKey();

    machine::Machine& machine_;
    // The machine's state in one step rather than two: each character drawn asks for it several
    // times, and under the sanitizers every step is checked.
    machine::MachineState& pc_;
    std::uint8_t startBiosMode_ = machine::kBiosText80x25;
    int textColour_ = 15;
    int textBackground_ = 0;  // the text mode's attribute only
    int row_ = 1;
    int column_ = 1;
    std::uint32_t randomSeed_ = 327680;
};

}  // namespace console
