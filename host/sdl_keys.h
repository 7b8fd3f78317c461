// The window's keys: SDL's physical key positions as PC scan codes, each with the character the
// desktop's layout types on it.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "host/window_module.h"

namespace host {

// The key as the PC's US layout would queue it; nothing for modifier keys, for keys the PC
// keyboard does not have, for the window's own keys (F1, F7 to F12), and while Ctrl, Alt or the
// Windows key is held.
std::optional<FrostKeyPress> pcKeyFor(const SDL_Keysym& keysym);

// The key coming up, whatever is held with it.
std::optional<FrostKeyPress> pcKeyReleased(const SDL_Keysym& keysym);

// Pairs each key that goes down with the character SDL's text input gives for it, as a PC with
// that layout's keyboard driver would: the scan code of the key's place, the character of the
// layout. The text comes as an event of its own right after its key's, so a key that can type
// a character waits for it; the key after it, or its own release, says that none is coming (a
// dead key, which types nothing until the next one). Keys without a character (arrows, Enter,
// Esc, the keypad) go at once, and whatever text follows them is theirs and left out.
class LayoutTyping {
public:
    // textInput: SDL's text input is on; without it, characters come by position.
    void keyDown(const SDL_KeyboardEvent& event, bool textInput, std::vector<FrostKeyPress>& typed);
    void keyUp(const SDL_KeyboardEvent& event, std::vector<FrostKeyPress>& typed);
    void text(const char* utf8, std::vector<FrostKeyPress>& typed);
    // A key the window keeps for itself: its text, if any, is not the machine's.
    void keptByWindow();
    // The focus went: whatever waits for its text types nothing.
    void forget();

private:
    enum class Waiting { nothing, character, leaveOut };
    Waiting waiting_ = Waiting::nothing;
    FrostKeyPress pending_;
    SDL_Keycode pendingPlain_ = SDLK_UNKNOWN;  // the layout's character on the key without AltGr
};

}  // namespace host
