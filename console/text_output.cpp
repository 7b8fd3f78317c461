// Text on the screen: colours, the cursor with its column-81 state, printing and scrolling.
#include <algorithm>

#include "console/console.h"
#include "console/run_time_error.h"
#include "console/screen_memory.h"
#include "machine/bios.h"
#include "machine/bios_font.h"

namespace console {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 14;
// The column after a character in the last one: the line break waits until another character needs
// the room.
constexpr int kPastLastColumn = machine::kTextColumns + 1;

struct ColourLimits {
    int highestForeground;
    int highestBackground;  // -1: no background in this mode
};

// With a highest background of -1, the range check in setTextColour refuses every background that
// is given.
ColourLimits colourLimitsOf(SurfaceKind kind) {
    switch (kind) {
    case SurfaceKind::text: return {31, 15};    // 16 to 31 blink
    case SurfaceKind::planar: return {15, 63};  // the background is the display colour of colour 0
    case SurfaceKind::linear: break;
    }
    return {255, -1};
}

}  // namespace

// For foreground 20 and background 1 this is 0x80 | 0x10 | 0x04 = 0x94. Only three background bits
// fit beside the blink bit, so backgrounds 8 to 15 show as 0 to 7.
std::uint8_t Console::textAttribute() const {
    const int blink = (textColour_ & 16) ? 0x80 : 0;
    return static_cast<std::uint8_t>(blink | (textBackground_ & 7) << 4 | (textColour_ & 15));
}

// Both values are checked before either is stored, so a refused call changes nothing.
void Console::setTextColour(int foreground, std::optional<int> background) {
    const SurfaceKind kind = surfaceOf(pc().bios.videoMode).kind;
    const ColourLimits limits = colourLimitsOf(kind);
    if (foreground < 0 || foreground > limits.highestForeground) raiseError(ErrorNumber::illegalFunctionCall);
    if (background && (*background < 0 || *background > limits.highestBackground)) raiseError(ErrorNumber::illegalFunctionCall);
    textColour_ = foreground;
    if (!background) return;
    if (kind == SurfaceKind::text) {
        textBackground_ = *background;
    } else {
        machine::biosSetPaletteRegister(pc(), 0, static_cast<std::uint8_t>(*background));
        machine_.noteDisplayWrite();
    }
}

// An omitted part stays as it is, so giving only a row keeps a pending column 81; the column
// itself cannot be set to 81.
void Console::setCursor(std::optional<int> row, std::optional<int> column) {
    if (row && (*row < 1 || *row > machine::kTextRows)) raiseError(ErrorNumber::illegalFunctionCall);
    if (column && (*column < 1 || *column > machine::kTextColumns)) raiseError(ErrorNumber::illegalFunctionCall);
    if (row) row_ = *row;
    if (column) column_ = *column;
    syncCursorToMachine();
}

void Console::homeCursor() {
    row_ = 1;
    column_ = 1;
    syncCursorToMachine();
}

// The machine's cursor stays on the screen; column 81 shows as column 80 there.
int Console::machineColumn() const { return std::min(column_, machine::kTextColumns) - 1; }

void Console::syncCursorToMachine() {
    pc().bios.cursorRow = static_cast<std::uint8_t>(row_ - 1);
    pc().bios.cursorColumn = static_cast<std::uint8_t>(machineColumn());
}

// A cursor still where this program put it keeps its column-81 state.
void Console::takeCursorFromMachine() {
    const machine::BiosState& bios = pc().bios;
    // The comparison uses machineColumn(), the value last synced. Reading column 80 back instead
    // would lose the pending line break, and the next character would overwrite the last one.
    if (bios.cursorRow == row_ - 1 && bios.cursorColumn == machineColumn()) return;
    row_ = std::min<int>(bios.cursorRow, machine::kTextRows - 1) + 1;
    column_ = std::min<int>(bios.cursorColumn, machine::kTextColumns - 1) + 1;
    syncCursorToMachine();
}

void Console::drawCharacter(int row, int column, std::uint8_t character) {
    if (inTextMode()) {
        pc().bios.text[row - 1][column - 1] = {character, textAttribute()};
        return;
    }
    drawCell(pc().vga, surfaceOf(pc().bios.videoMode), kCellWidth * (column - 1), kCellHeight * (row - 1),
             machine::kFont8x14[character], kCellHeight, textColour_);
}

void Console::putCharacter(std::uint8_t character) {
    if (column_ == kPastLastColumn) newLine();
    drawCharacter(row_, column_, character);
    ++column_;
    syncCursorToMachine();
}

// Also resolves a pending column 81. From the window's last row, or any row below it, the cursor
// lands on that last row and the window scrolls.
void Console::newLine() {
    column_ = 1;
    if (row_ < kWindowRows) {
        ++row_;
    } else {
        row_ = kWindowRows;
        scrollTextWindow();
    }
    syncCursorToMachine();
}

void Console::scrollTextWindow() {
    if (inTextMode()) {
        auto& text = pc().bios.text;
        moveTextRowsUp(pc().bios, kWindowRows);
        std::fill(std::begin(text[kWindowRows - 1]), std::end(text[kWindowRows - 1]),
                  machine::TextCell{' ', textAttribute()});
        return;
    }
    const Surface surface = surfaceOf(pc().bios.videoMode);
    const int windowBottom = kWindowRows * kCellHeight;  // one past the window's last pixel row
    moveRowsUp(pc().vga, surface, 0, windowBottom, kCellHeight);
    const int clearTop = windowBottom - kCellHeight;
    // fillPixels does not clip, so the bottom is held to the surface here; a last text row wholly
    // below the surface leaves nothing to clear.
    const int clearBottom = std::min(windowBottom, surface.height) - 1;
    if (clearTop <= clearBottom) fillPixels(pc().vga, surface, 0, clearTop, surface.width - 1, clearBottom, 0);
}

void Console::printItem(std::string_view text, bool withLineEnd) {
    const auto columnsLeft = static_cast<std::size_t>(kPastLastColumn - column_);
    // An item that does not fit moves whole to the next line: at column 75 six characters fit,
    // seven do not. At column 1 a new line would gain no room, so a long item starts there and
    // wraps in putCharacter.
    if (text.size() > columnsLeft && column_ != 1) newLine();
    for (const char c : text) putCharacter(static_cast<std::uint8_t>(c));
    // After an item ending in column 80 this moves down one row only, because the wrap was still
    // pending.
    if (withLineEnd) newLine();
    machine_.noteDisplayWrite();
}

void Console::printText(std::string_view text, bool endLine) { printItem(text, endLine); }

// The trailing blank is part of the item and counts when the fit is tested: 5 prints as " 5 " and
// needs three columns.
void Console::printNumber(float value, bool endLine) { printItem(numberText(value) + ' ', endLine); }

void Console::printNumber(int value, bool endLine) { printItem(numberText(value) + ' ', endLine); }

}  // namespace console
