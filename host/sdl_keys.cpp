// Scan codes by position: a key is where it sits on the US keyboard, whatever the host's layout
// prints on it, as a PC scan code does. Characters by the layout, through SDL's text input.
#include "host/sdl_keys.h"

#include "host/utf8.h"
#include "machine/scan_codes.h"

namespace host {

namespace {

namespace scan = machine::scan;

struct ScanCodePair {
    SDL_Scancode sdl;
    std::uint8_t pc;
};

constexpr ScanCodePair kScanCodes[] = {
    {SDL_SCANCODE_ESCAPE, scan::kEsc}, {SDL_SCANCODE_1, scan::k1}, {SDL_SCANCODE_2, scan::k2},
    {SDL_SCANCODE_3, scan::k3}, {SDL_SCANCODE_4, scan::k4}, {SDL_SCANCODE_5, scan::k5}, {SDL_SCANCODE_6, scan::k6},
    {SDL_SCANCODE_7, scan::k7}, {SDL_SCANCODE_8, scan::k8}, {SDL_SCANCODE_9, scan::k9}, {SDL_SCANCODE_0, scan::k0},
    {SDL_SCANCODE_MINUS, scan::kMinus}, {SDL_SCANCODE_EQUALS, scan::kEquals},
    {SDL_SCANCODE_BACKSPACE, scan::kBackspace}, {SDL_SCANCODE_TAB, scan::kTab}, {SDL_SCANCODE_Q, scan::kQ},
    {SDL_SCANCODE_W, scan::kW}, {SDL_SCANCODE_E, scan::kE}, {SDL_SCANCODE_R, scan::kR}, {SDL_SCANCODE_T, scan::kT},
    {SDL_SCANCODE_Y, scan::kY}, {SDL_SCANCODE_U, scan::kU}, {SDL_SCANCODE_I, scan::kI}, {SDL_SCANCODE_O, scan::kO},
    {SDL_SCANCODE_P, scan::kP}, {SDL_SCANCODE_LEFTBRACKET, scan::kLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, scan::kRightBracket}, {SDL_SCANCODE_RETURN, scan::kEnter},
    {SDL_SCANCODE_KP_ENTER, scan::kEnter}, {SDL_SCANCODE_A, scan::kA}, {SDL_SCANCODE_S, scan::kS},
    {SDL_SCANCODE_D, scan::kD}, {SDL_SCANCODE_F, scan::kF}, {SDL_SCANCODE_G, scan::kG}, {SDL_SCANCODE_H, scan::kH},
    {SDL_SCANCODE_J, scan::kJ}, {SDL_SCANCODE_K, scan::kK}, {SDL_SCANCODE_L, scan::kL},
    {SDL_SCANCODE_SEMICOLON, scan::kSemicolon}, {SDL_SCANCODE_APOSTROPHE, scan::kApostrophe},
    {SDL_SCANCODE_GRAVE, scan::kBackQuote}, {SDL_SCANCODE_BACKSLASH, scan::kBackslash}, {SDL_SCANCODE_Z, scan::kZ},
    {SDL_SCANCODE_X, scan::kX}, {SDL_SCANCODE_C, scan::kC}, {SDL_SCANCODE_V, scan::kV}, {SDL_SCANCODE_B, scan::kB},
    {SDL_SCANCODE_N, scan::kN}, {SDL_SCANCODE_M, scan::kM}, {SDL_SCANCODE_COMMA, scan::kComma},
    {SDL_SCANCODE_PERIOD, scan::kPeriod}, {SDL_SCANCODE_SLASH, scan::kSlash}, {SDL_SCANCODE_SPACE, scan::kSpace},
    {SDL_SCANCODE_NONUSBACKSLASH, scan::kNonUsBackslash}, {SDL_SCANCODE_F2, scan::kF2},
    {SDL_SCANCODE_F3, scan::kF3}, {SDL_SCANCODE_F4, scan::kF4}, {SDL_SCANCODE_F5, scan::kF5},
    {SDL_SCANCODE_F6, scan::kF6}, {SDL_SCANCODE_HOME, scan::kHome}, {SDL_SCANCODE_UP, scan::kUp},
    {SDL_SCANCODE_PAGEUP, scan::kPgUp}, {SDL_SCANCODE_LEFT, scan::kLeft}, {SDL_SCANCODE_RIGHT, scan::kRight},
    {SDL_SCANCODE_END, scan::kEnd}, {SDL_SCANCODE_DOWN, scan::kDown}, {SDL_SCANCODE_PAGEDOWN, scan::kPgDn},
    {SDL_SCANCODE_INSERT, scan::kIns}, {SDL_SCANCODE_DELETE, scan::kDel},
};

// Keypad Enter is the Enter key to the BIOS, so it stands in the table above.
constexpr ScanCodePair kKeypadScanCodes[] = {
    {SDL_SCANCODE_KP_7, scan::kHome}, {SDL_SCANCODE_KP_8, scan::kUp}, {SDL_SCANCODE_KP_9, scan::kPgUp},
    {SDL_SCANCODE_KP_MINUS, scan::kPadMinus}, {SDL_SCANCODE_KP_4, scan::kLeft}, {SDL_SCANCODE_KP_5, scan::kPadFive},
    {SDL_SCANCODE_KP_6, scan::kRight}, {SDL_SCANCODE_KP_PLUS, scan::kPadPlus}, {SDL_SCANCODE_KP_1, scan::kEnd},
    {SDL_SCANCODE_KP_2, scan::kDown}, {SDL_SCANCODE_KP_3, scan::kPgDn}, {SDL_SCANCODE_KP_0, scan::kIns},
    {SDL_SCANCODE_KP_PERIOD, scan::kDel}, {SDL_SCANCODE_KP_MULTIPLY, scan::kPadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, scan::kSlash},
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
