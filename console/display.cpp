// Display modes, clearing the screen and filled boxes.
#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "console/run_time_error.h"
#include "console/screen_memory.h"
#include "machine/bios.h"

namespace console {

namespace {

// Box corners are clamped to the screen, so a coordinate far outside 16 bits is as good as its
// edge and a fill never overflows.
int boxCoordinate(float value) {
    // The negated test is also true for NaN, which so becomes -32768 and never reaches the
    // conversion to int, undefined for values an int cannot hold.
    if (!(value > -32768.0f)) return -32768;
    if (!(value < 32767.0f)) return 32767;
    // By default rint takes halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::rint(value));
}

}  // namespace

Console::Console(machine::Machine& machine) : machine_(machine), pc_(machine.pc()) {
    // Read before this console can change the mode, since restoreStartDisplayMode compares against
    // it.
    startBiosMode_ = pc().bios.videoMode;
    textColour_ = inTextMode() ? 7 : 15;
    takeCursorFromMachine();
}

bool Console::inTextMode() const { return pc_.bios.videoMode == machine::kBiosText80x25; }

void Console::setDisplayMode(int mode) {
    const std::optional<std::uint8_t> biosMode = machine::biosModeOfDisplayMode(mode);
    if (!biosMode) raiseError(ErrorNumber::illegalFunctionCall);
    enterBiosMode(*biosMode);
}

void Console::restoreStartDisplayMode() {
    // A program still in its starting mode keeps its screen, because entering a mode clears it.
    if (pc().bios.videoMode != startBiosMode_) enterBiosMode(startBiosMode_);
}

void Console::enterBiosMode(std::uint8_t biosMode) {
    machine::biosSetMode(pc(), biosMode);
    textColour_ = 15;
    textBackground_ = 0;
    homeCursor();
    machine_.noteDisplayWrite();
}

void Console::clearScreen() {
    if (inTextMode()) {
        for (auto& row : pc().bios.text) std::fill(std::begin(row), std::end(row), machine::TextCell{' ', textAttribute()});
    } else {
        const Surface surface = surfaceOf(pc().bios.videoMode);
        // Both corners are included, so a surface 320 wide is filled from 0 to 319.
        fillPixels(pc().vga, surface, 0, 0, surface.width - 1, surface.height - 1, 0);
    }
    homeCursor();
    machine_.noteDisplayWrite();
}

void Console::fillBox(float x1, float y1, float x2, float y2, int colour) {
    const Surface surface = surfaceOf(pc().bios.videoMode);
    if (surface.kind == SurfaceKind::text) raiseError(ErrorNumber::illegalFunctionCall);
    // The braces pick the overload that returns values; the one taking two references would leave
    // these names bound to dead temporaries.
    const auto [left, right] = std::minmax({boxCoordinate(x1), boxCoordinate(x2)});
    const auto [top, bottom] = std::minmax({boxCoordinate(y1), boxCoordinate(y2)});
    // A box wholly outside must leave before the clamping: on a 320 wide surface, 400 to 500 would
    // become left 400 and right 319.
    if (right < 0 || left >= surface.width || bottom < 0 || top >= surface.height) return;
    fillPixels(pc().vga, surface, std::max(left, 0), std::max(top, 0), std::min(right, surface.width - 1),
               std::min(bottom, surface.height - 1), colour);
    machine_.noteDisplayWrite();
}

}  // namespace console
