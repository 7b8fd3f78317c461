// Gamepads in the window: SDL's game controllers, whose d-pad, left stick and buttons type PC
// keys into the same queue as the keyboard.
#pragma once

#include <SDL.h>

#include <map>
#include <set>
#include <vector>

#include "host/window_module.h"

namespace host {

class Gamepads {
public:
    // Starts SDL's controller support; when it cannot, the window goes on without.
    void start();
    // Closes every controller still open.
    ~Gamepads();

    Gamepads() = default;
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Opens and closes controllers as they come and go; adds the keys that a button or a push
    // of the stick puts down or lets up, if any. A held button or stick is a held key.
    void handle(const SDL_Event& event, std::vector<FrostKeyPress>& typed);
    // Lets go every button and stick held, as when the window loses the focus and the gamepad's
    // events stop coming.
    void letGoAll(std::vector<FrostKeyPress>& typed);

private:
    struct Controller {
        SDL_GameController* handle = nullptr;
        int stickX = 0;  // -1, 0 or +1: where the left stick stands on each axis
        int stickY = 0;
    };

    bool started_ = false;
    std::set<std::uint8_t> buttonsHeld_;  // by the scan code they type
    std::map<SDL_JoystickID, Controller> controllers_;
};

}  // namespace host
