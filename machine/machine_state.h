// The whole emulated PC as one block of plain data. It holds no pointers, so the game and the
// viewer it starts can share it in one piece of shared memory and see the same screen, keyboard,
// clock and speaker.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "machine/bios_modes.h"
#include "machine/music_state.h"

namespace machine {

// Machine time is counted in clocks of the PC's interval timer: everything the timer and the
// speaker do then falls on whole numbers.
inline constexpr std::uint64_t kTimerClocksPerSecond = 1193180;

inline constexpr int kPlaneBytes = 65536;
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kKeyQueueSlots = 16;  // the BIOS ring: one slot always stays empty

// The adapter, modelled as a VGA. Register files are indexed as on the hardware.
struct VgaState {
    std::uint8_t planes[4][kPlaneBytes] = {};
    std::uint8_t latches[4] = {};

    std::uint8_t sequencerIndex = 0;
    std::uint8_t sequencer[5] = {};  // 0 reset, 1 clocking mode, 2 map mask, 3 character map, 4 memory mode

    std::uint8_t graphicsIndex = 0;
    std::uint8_t graphics[9] = {};  // 0 set/reset .. 4 read map, 5 mode, 6 miscellaneous, 7 colour don't care, 8 bit mask

    std::uint8_t crtcIndex = 0;
    std::uint8_t crtc[25] = {};

    std::uint8_t attributeIndex = 0;
    bool attributeFlipFlopData = false;  // port 3C0h alternates index and data
    std::uint8_t attribute[21] = {};     // 0-15 palette (6 bits), 10h mode control, 11h overscan, 12h plane enable, 13h panning, 14h colour select

    std::uint8_t miscOutput = 0;
    bool inputStatusToggle = false;  // port 3DAh shows retrace on every other read

    std::uint8_t dacReadIndex = 0;
    std::uint8_t dacWriteIndex = 0;
    std::uint8_t dacReadComponent = 0;
    std::uint8_t dacWriteComponent = 0;
    std::uint8_t dacWritePending[3] = {};
    std::uint8_t dac[256][3] = {};  // red, green, blue, 6 bits each
};

struct TextCell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
};

// What the BIOS keeps in its data area and video service.
struct BiosState {
    std::uint8_t videoMode = kBiosText80x25;
    std::uint8_t cursorRow = 0;     // 0-based, as the BIOS keeps it
    std::uint8_t cursorColumn = 0;
    TextCell text[kTextRows][kTextColumns] = {};  // the text screen of mode 3
};

struct Key {
    std::uint8_t character = 0;  // 0 for keys without one (arrows, function keys)
    std::uint8_t scanCode = 0;
};

struct KeyboardState {
    Key ring[kKeyQueueSlots] = {};
    std::uint8_t head = 0;  // next key to read
    std::uint8_t tail = 0;  // next free slot
    std::uint64_t keysTyped = 0;  // every key that reached the queue; a pause watches it move
    // The key held down, which the keyboard types again by itself as long as it is held.
    bool keyHeld = false;
    Key heldKey = {};
    std::uint64_t heldSinceClocks = 0;
    std::uint32_t heldRepeats = 0;    // typed again so far in this hold
    std::uint64_t repeatsTyped = 0;   // of keysTyped, those the keyboard typed again by itself
};

// The interval timer's channels 0 and 2 and the speaker gate (port 61h bits 0 and 1).
struct TimerState {
    std::uint32_t channel0Divisor = 65536;
    std::uint32_t channel2Divisor = 65536;
    std::uint8_t channel0Control = 0;
    std::uint8_t channel2Control = 0;
    bool channel0LowByteNext = true;
    bool channel2LowByteNext = true;
    std::uint8_t channel0LowByte = 0;  // held until the high byte completes the divisor
    std::uint8_t channel2LowByte = 0;
    std::uint8_t port61 = 0;
    std::uint64_t bellEndsAtClocks = 0;  // a beep sounds until then, without stopping the program
};

struct SessionState {
    std::uint64_t nowClocks = 0;        // machine time since the first program started
    std::uint64_t displayWrites = 0;    // moves whenever a program draws; tells a busy loop from an idle one
    std::int32_t exitStatus = 0;
    std::uint32_t childDepth = 0;       // programs now waiting for a child they started
    bool ended = false;                 // the window was closed, the script said quit, or nothing is left to wait for
    bool failureReadByPlayer = false;   // a program's failure report waited for a key before it ended
};

struct MachineState {
    std::uint32_t layoutVersion = 0;  // a child built from other sources must not join
    pthread_mutex_t lock;             // held by the running program; a wait lets the front end in
    VgaState vga;
    BiosState bios;
    KeyboardState keyboard;
    TimerState timer;
    MusicState music;
    SessionState session;
};

static_assert(std::is_standard_layout_v<MachineState>);

}  // namespace machine
