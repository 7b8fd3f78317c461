// Scan codes by position: a key is where it sits on the US keyboard, whatever the host's layout
// prints on it, as a PC scan code does. Characters by the layout, through SDL's text input.
#include "host/sdl_keys.h"

#include "host/utf8.h"

namespace host {

namespace {

struct ScanCodePair {
    SDL_Scancode sdl;
    std::uint8_t pc;
};

constexpr ScanCodePair kScanCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_KP_ENTER, 0x1C},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_HOME, 0x47}, {SDL_SCANCODE_UP, 0x48}, {SDL_SCANCODE_PAGEUP, 0x49},
    {SDL_SCANCODE_LEFT, 0x4B}, {SDL_SCANCODE_RIGHT, 0x4D}, {SDL_SCANCODE_END, 0x4F},
    {SDL_SCANCODE_DOWN, 0x50}, {SDL_SCANCODE_PAGEDOWN, 0x51}, {SDL_SCANCODE_INSERT, 0x52},
    {SDL_SCANCODE_DELETE, 0x53},
};

// Keypad Enter is the Enter key to the BIOS, so it stands in the table above.
constexpr ScanCodePair kKeypadScanCodes[] = {
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_KP_DIVIDE, 0x35},
};

struct PcPosition {
    std::uint8_t scanCode;
    bool keypad;
};

std::optional<PcPosition> pcPosition(SDL_Scancode scancode) {
    for (const ScanCodePair& pair : kScanCodes)
        if (pair.sdl == scancode) return PcPosition{pair.pc, false};
    for (const ScanCodePair& pair : kKeypadScanCodes)
        if (pair.sdl == scancode) return PcPosition{pair.pc, true};
    return std::nullopt;
}

// The keys that type a character on the US layout: letters, digits, signs, the blank, and the
// extra key beside the left Shift of the keyboards of Europe.
bool typesCharacter(SDL_Scancode scancode) {
    return (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_0) ||
           (scancode >= SDL_SCANCODE_SPACE && scancode <= SDL_SCANCODE_SLASH) || scancode == SDL_SCANCODE_NONUSBACKSLASH;
}

// Right Alt alone is the layout's AltGr where it has one; elsewhere it is just Alt.
bool altGrHeld(Uint16 modifiers) {
    return (modifiers & (KMOD_RALT | KMOD_MODE)) != 0 && (modifiers & (KMOD_CTRL | KMOD_LALT | KMOD_GUI)) == 0;
}

std::optional<FrostKeyPress> pressAt(const SDL_Keysym& keysym) {
    const std::optional<PcPosition> position = pcPosition(keysym.scancode);
    if (!position) return std::nullopt;
    FrostKeyPress press;
    press.scanCode = position->scanCode;
    press.shift = (keysym.mod & KMOD_SHIFT) != 0;
    press.capsLock = (keysym.mod & KMOD_CAPS) != 0;
    press.keypad = position->keypad;
    press.numLock = (keysym.mod & KMOD_NUM) != 0;
    return press;
}

// What plain Alt types on a layout without AltGr: the key's own character, in either case.
bool isPlainCharacter(std::uint32_t point, SDL_Keycode plain) {
    const std::uint32_t lower = point >= 'A' && point <= 'Z' ? point - 'A' + 'a' : point;
    return lower == static_cast<std::uint32_t>(plain);
}

}  // namespace

std::optional<FrostKeyPress> pcKeyFor(const SDL_Keysym& keysym) {
    if ((keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return std::nullopt;
    return pressAt(keysym);
}

std::optional<FrostKeyPress> pcKeyReleased(const SDL_Keysym& keysym) {
    const std::optional<PcPosition> position = pcPosition(keysym.scancode);
    if (!position) return std::nullopt;
    FrostKeyPress release;
    release.scanCode = position->scanCode;
    release.keypad = position->keypad;
    release.released = true;
    return release;
}

void LayoutTyping::keyDown(const SDL_KeyboardEvent& event, bool textInput, std::vector<FrostKeyPress>& typed) {
    const SDL_Keysym& keysym = event.keysym;
    // The key before it had no text: a dead key, or one the layout leaves empty.
    waiting_ = Waiting::leaveOut;
    if (event.repeat != 0) return;
    std::optional<FrostKeyPress> press = pcKeyFor(keysym);
    const bool character = typesCharacter(keysym.scancode);
    if (!press && character && textInput && altGrHeld(keysym.mod)) {
        press = pressAt(keysym);
        press->altGr = true;
    }
    if (!press) return;
    if (!character || !textInput) {
        typed.push_back(*press);
        return;
    }
    pending_ = *press;
    pendingPlain_ = keysym.sym;
    waiting_ = Waiting::character;
}

void LayoutTyping::keyUp(const SDL_KeyboardEvent& event, std::vector<FrostKeyPress>& typed) {
    const std::optional<FrostKeyPress> release = pcKeyReleased(event.keysym);
    if (!release) return;
    // Text that comes after this is no key's own any more.
    if (waiting_ != Waiting::character || pending_.scanCode == release->scanCode) waiting_ = Waiting::nothing;
    typed.push_back(*release);
}

void LayoutTyping::text(const char* utf8, std::vector<FrostKeyPress>& typed) {
    for (const std::uint32_t point : codePointsOf(utf8)) {
        if (waiting_ == Waiting::leaveOut) break;
        if (waiting_ == Waiting::character) {
            waiting_ = Waiting::leaveOut;
            if (pending_.altGr && isPlainCharacter(point, pendingPlain_)) break;
            pending_.character = point;
            typed.push_back(pending_);
            waiting_ = Waiting::nothing;
            continue;
        }
        // Text of no key of its own, as an input method sends it: typed as Alt and the
        // keypad's digits type a character, with no scan code.
        FrostKeyPress alone;
        alone.character = point;
        typed.push_back(alone);
        alone.released = true;
        typed.push_back(alone);
    }
    waiting_ = Waiting::nothing;
}

void LayoutTyping::keptByWindow() { waiting_ = Waiting::leaveOut; }

void LayoutTyping::forget() { waiting_ = Waiting::nothing; }

}  // namespace host
