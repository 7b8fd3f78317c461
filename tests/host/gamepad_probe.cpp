// A program of a window session with SDL's virtual gamepad attached before its window opens.
// It waits for a key from the keyboard, since SDL passes a gamepad's events only to a window
// that has the focus, then works each control in turn: pushed, the keys it typed printed as
// "CONTROL CHARACTER SCANCODE", let go. A control that is held for a while prints its repeats.
#include <SDL.h>

#include <cstdio>

#include "host/session.h"
#include "machine/keyboard.h"

namespace {

struct Control {
    const char* name;
    int button = -1;  // or
    int axis = -1;
    Sint16 pushedTo = 0;
    int alsoButton = -1;  // held as well, before the button
    int heldMs = 0;       // of machine time after the push has typed its key
};

constexpr Sint16 kFar = 30000;

constexpr Control kControls[] = {
    {"a", SDL_CONTROLLER_BUTTON_A},
    {"b", SDL_CONTROLLER_BUTTON_B},
    {"x", SDL_CONTROLLER_BUTTON_X},
    {"y", SDL_CONTROLLER_BUTTON_Y},
    {"start", SDL_CONTROLLER_BUTTON_START},
    {"dpad-up", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"dpad-down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"dpad-left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"dpad-right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {"stick-right", -1, SDL_CONTROLLER_AXIS_LEFTX, kFar},
    {"stick-left", -1, SDL_CONTROLLER_AXIS_LEFTX, -kFar},
    {"stick-up", -1, SDL_CONTROLLER_AXIS_LEFTY, -kFar},
    {"stick-down", -1, SDL_CONTROLLER_AXIS_LEFTY, kFar},
    // Buttons without a key type nothing: only A's Enter comes.
    {"back-and-shoulder-then-a", SDL_CONTROLLER_BUTTON_A, -1, 0, SDL_CONTROLLER_BUTTON_BACK},
    // Held as a key is held: typed again at 500, 592 and 683 ms.
    {"dpad-left-held", SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0, -1, 700},
    {"stick-right-held", -1, SDL_CONTROLLER_AXIS_LEFTX, kFar, -1, 700},
};

void work(SDL_Joystick* pad, const Control& control, bool pushed) {
    if (control.alsoButton >= 0) {
        SDL_JoystickSetVirtualButton(pad, control.alsoButton, pushed ? 1 : 0);
        SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, pushed ? 1 : 0);
    }
    if (control.button >= 0) SDL_JoystickSetVirtualButton(pad, control.button, pushed ? 1 : 0);
    if (control.axis >= 0) SDL_JoystickSetVirtualAxis(pad, control.axis, pushed ? control.pushedTo : 0);
}

std::uint64_t clocksOfMs(int ms) { return static_cast<std::uint64_t>(ms) * machine::kTimerClocksPerSecond / 1000; }

// A key that came before the wait began counts too: the test's first key may come that early.
void printKeysTyped(machine::Machine& machine, const Control& control) {
    while (!machine::keyWaiting(machine.pc().keyboard)) machine.waitForKeyUntil(machine::kForever);
    // Counted from the press, wherever the wait began.
    if (control.heldMs > 0) machine.waitUntil(machine.pc().keyboard.heldSinceClocks + clocksOfMs(control.heldMs));
    while (const std::optional<machine::Key> key = machine::popKey(machine.pc().keyboard))
        std::printf("%s %d %d\n", control.name, key->character, key->scanCode);
    std::fflush(stdout);
}

// Until the machine has seen the control let go. Repeats that came before are the release's
// lateness, not the control's: the window's turns come in real time, the repeats in machine time.
void waitUntilLetGo(machine::Machine& machine) {
    machine::KeyboardState& keyboard = machine.pc().keyboard;
    while (keyboard.keyHeld) machine.waitUntil(machine.nowClocks() + clocksOfMs(5));
    while (machine::keyWaiting(keyboard) && keyboard.ring[keyboard.head].scanCode == keyboard.heldKey.scanCode)
        machine::popKey(keyboard);
}

}  // namespace

int main(int argc, char** argv) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "no joysticks: %s\n", SDL_GetError());
        return 3;
    }
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    SDL_Joystick* pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (pad == nullptr) {
        std::fprintf(stderr, "no virtual gamepad: %s\n", SDL_GetError());
        return 3;
    }
    return host::runProgram(argc, argv, [pad](machine::Machine& machine, const std::string&) {
        printKeysTyped(machine, Control{"keyboard"});
        waitUntilLetGo(machine);
        for (const Control& control : kControls) {
            work(pad, control, true);
            printKeysTyped(machine, control);
            work(pad, control, false);
            waitUntilLetGo(machine);
        }
        return 0;
    });
}
