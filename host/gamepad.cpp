// A = Enter, B = Esc, X = n, Y = y, Start = p; the d-pad and the left stick are the arrows.
#include "host/gamepad.h"

#include <optional>

#include "machine/scan_codes.h"

namespace host {

namespace {

namespace scan = machine::scan;

struct ButtonKey {
    SDL_GameControllerButton button;
    std::uint8_t scanCode;
};

constexpr ButtonKey kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, scan::kUp}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, scan::kDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, scan::kLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, scan::kRight},
    {SDL_CONTROLLER_BUTTON_A, scan::kEnter}, {SDL_CONTROLLER_BUTTON_B, scan::kEsc}, {SDL_CONTROLLER_BUTTON_X, scan::kN},
    {SDL_CONTROLLER_BUTTON_Y, scan::kY}, {SDL_CONTROLLER_BUTTON_START, scan::kP},
};

// Half way out the stick counts as pushed; it must come back past a quarter before it counts as
// let go, so that a stick held near the edge does not chatter.
constexpr int kPushedAt = 16384;
constexpr int kLetGoBelow = 8192;

int stickPosition(int value, int before) {
    if (value >= kPushedAt) return 1;
    if (value <= -kPushedAt) return -1;
    if (value > -kLetGoBelow && value < kLetGoBelow) return 0;
    return before;
}

// Unshifted and without Caps Lock: X is always a small n, Start a small p.
FrostKeyPress plainKey(std::uint8_t scanCode, bool released) { return {scanCode, false, false, released}; }

std::optional<std::uint8_t> buttonScanCode(Uint8 button) {
    for (const ButtonKey& pair : kButtons)
        if (pair.button == button) return pair.scanCode;
    return std::nullopt;
}

// A stick axis holds its arrow down from where it is pushed out of the middle until it comes
// back or goes over to the other side.
void stickMoved(int& position, int value, std::uint8_t towardsLess, std::uint8_t towardsMore,
                std::vector<FrostKeyPress>& typed) {
    const int before = position;
    position = stickPosition(value, before);
    if (position == before) return;
    if (before != 0) typed.push_back(plainKey(before < 0 ? towardsLess : towardsMore, true));
    if (position != 0) typed.push_back(plainKey(position < 0 ? towardsLess : towardsMore, false));
}

}  // namespace

void Gamepads::start() { started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

Gamepads::~Gamepads() {
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller.handle);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::handle(const SDL_Event& event, std::vector<FrostKeyPress>& typed) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* handle = SDL_GameControllerOpen(event.cdevice.which)) {
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
            if (!controllers_.try_emplace(id, Controller{handle}).second) SDL_GameControllerClose(handle);
        }
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (const auto found = controllers_.find(event.cdevice.which); found != controllers_.end()) {
            SDL_GameControllerClose(found->second.handle);
            controllers_.erase(found);
        }
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (const std::optional<std::uint8_t> scanCode = buttonScanCode(event.cbutton.button)) {
            const bool up = event.type == SDL_CONTROLLERBUTTONUP;
            if (up) {
                buttonsHeld_.erase(*scanCode);
            } else {
                buttonsHeld_.insert(*scanCode);
            }
            typed.push_back(plainKey(*scanCode, up));
        }
        return;
    case SDL_CONTROLLERAXISMOTION: {
        const auto found = controllers_.find(event.caxis.which);
        if (found == controllers_.end()) return;
        Controller& controller = found->second;
        // SDL's stick axes grow to the right and downwards.
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            stickMoved(controller.stickX, event.caxis.value, scan::kLeft, scan::kRight, typed);
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            stickMoved(controller.stickY, event.caxis.value, scan::kUp, scan::kDown, typed);
        return;
    }
    default: return;
    }
}

void Gamepads::letGoAll(std::vector<FrostKeyPress>& typed) {
    for (const std::uint8_t scanCode : buttonsHeld_) typed.push_back(plainKey(scanCode, true));
    buttonsHeld_.clear();
    for (auto& [id, controller] : controllers_) {
        stickMoved(controller.stickX, 0, scan::kLeft, scan::kRight, typed);
        stickMoved(controller.stickY, 0, scan::kUp, scan::kDown, typed);
    }
}

}  // namespace host
