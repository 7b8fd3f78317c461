// The boundary between a program and the window module, the one part of the project that maps
// SDL: plain data and one entry point, found by name once the module is loaded from the
// program's own folder. Only the first program of a window session loads it, so children and
// headless programs start without the display and sound libraries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/shared_session.h"

extern "C" {

// A key that went down or came up, by its place on the PC keyboard, with the character the
// desktop's layout typed on it, if any; without one the program gives it the US layout's. The
// window passes no repeats of its own: the machine's keyboard makes them.
struct FrostKeyPress {
    std::uint8_t scanCode = 0;
    bool shift = false;
    bool capsLock = false;
    bool released = false;
    bool keypad = false;   // a key of the numeric keypad, which Num Lock turns into digits
    bool numLock = false;
    bool altGr = false;             // typed with the layout's third level
    std::uint32_t character = 0;    // Unicode, as the layout typed it; 0: none came with the key
};

// What the window brings to the machine on its turn.
struct FrostWindowTurn {
    const FrostKeyPress* keys = nullptr;
    std::size_t keyCount = 0;
    bool closeRequested = false;
    bool screenshotRequested = false;
    bool frameWanted = false;
};

// The picture to show, at the mode's own size; the pixels stay valid until the next turn.
struct FrostFrameView {
    int width = 0;
    int height = 0;
    const std::uint32_t* pixels = nullptr;  // R in the low byte, then G, B, A
    bool changed = false;                   // since the turn before
    bool inputTaken = false;                // the keys and the close button; else they wait for the next turn
};

// The program's side, called on the window's own thread.
struct FrostWindowProgram {
    void* context = nullptr;
    host::HostShared* host = nullptr;  // the sound ring, the device's clock, the pause
    const char* programName = nullptr;
    // False when the machine stayed busy and the window should try again soon.
    bool (*takeTurn)(void* context, const FrostWindowTurn* turn, FrostFrameView* frame) = nullptr;
};

struct FrostWindow;

struct FrostWindowModule {
    std::uint32_t interfaceVersion = 0;
    // Nothing, with the reason in error, when no window opens.
    FrostWindow* (*open)(const FrostWindowProgram* program, char* error, std::size_t errorBytes) = nullptr;
    // Closes the window and the sound device, and remembers the window's size for the next run.
    void (*close)(FrostWindow* window) = nullptr;
};

// The entry point, the module's one visible symbol.
const FrostWindowModule* frostvellineWindowModule();
using FrostWindowModuleEntry = decltype(&frostvellineWindowModule);

}  // extern "C"

namespace host {

inline constexpr char kWindowModuleFile[] = "frostvelline-window.so";
inline constexpr char kWindowModuleEntry[] = "frostvellineWindowModule";

// Changes whenever either side's view of the other does.
inline constexpr std::uint32_t kWindowInterfaceVersion =
    layoutHash(kHostSharedLayout, {sizeof(FrostKeyPress),
                                             offsetof(FrostKeyPress, scanCode), offsetof(FrostKeyPress, shift), offsetof(FrostKeyPress, capsLock), offsetof(FrostKeyPress, released), offsetof(FrostKeyPress, keypad), offsetof(FrostKeyPress, numLock), offsetof(FrostKeyPress, altGr), offsetof(FrostKeyPress, character),
                                             sizeof(FrostWindowTurn),
                                             offsetof(FrostWindowTurn, keys), offsetof(FrostWindowTurn, keyCount), offsetof(FrostWindowTurn, closeRequested), offsetof(FrostWindowTurn, screenshotRequested), offsetof(FrostWindowTurn, frameWanted),
                                             sizeof(FrostFrameView),
                                             offsetof(FrostFrameView, width), offsetof(FrostFrameView, height), offsetof(FrostFrameView, pixels), offsetof(FrostFrameView, changed), offsetof(FrostFrameView, inputTaken),
                                             sizeof(FrostWindowProgram),
                                             offsetof(FrostWindowProgram, context), offsetof(FrostWindowProgram, host), offsetof(FrostWindowProgram, programName), offsetof(FrostWindowProgram, takeTurn),
                                             sizeof(FrostWindowModule),
                                             offsetof(FrostWindowModule, interfaceVersion), offsetof(FrostWindowModule, open), offsetof(FrostWindowModule, close)});

}  // namespace host
