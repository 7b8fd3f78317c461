// The window module: an SDL window on a thread of its own that shows the display at 4:3, plays
// the speaker and types the keyboard's keys (characters by the desktop's layout) and the
// gamepads', with the player's comforts around it. F1: the window's keys in its title.
// Alt+Enter: fullscreen. F7, F8: softer,
// louder (held, they go on). F9: mute. F10: the gentle filter. F11: crisp or smooth scaling.
// F12: a screenshot. Minimised, or without the focus it had, the machine pauses. Closing the
// window ends the session and remembers the window and its comforts for the next run.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/frame_schedule.h"
#include "host/gamepad.h"
#include "host/screen_fit.h"
#include "host/sdl_keys.h"
#include "host/sound_device.h"
#include "host/window_module.h"
#include "host/window_settings.h"
#include "host/window_title.h"

namespace {

constexpr int kEventWaitMs = 5;

double secondsNow() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

int refreshRateOf(SDL_Window* window) {
    SDL_DisplayMode mode{};
    return SDL_GetWindowDisplayMode(window, &mode) == 0 ? mode.refresh_rate : 0;
}

}  // namespace

struct FrostWindow {
    explicit FrostWindow(const FrostWindowProgram& program) : program(program), programName(program.programName) {}

    void run(std::promise<std::string>& opened);
    std::string openWindow();
    void closeWindow();
    void handle(const SDL_Event& event);
    void handleKey(const SDL_KeyboardEvent& event);
    void serveMachine();
    void present();
    void rememberSettings();
    void listen();
    void showTitle();

    FrostWindowProgram program;
    std::string programName;
    std::atomic<bool> stop{false};
    std::thread thread;

    std::optional<std::filesystem::path> settingsPath;
    host::WindowSettings settingsAtStart;
    host::WindowSettings settings;

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frameTexture = nullptr;  // the display at its own size
    SDL_Texture* crispTexture = nullptr;  // enlarged by whole factors, then smoothed to fit
    std::unique_ptr<host::SoundDevice> sound;
    std::unique_ptr<host::Gamepads> gamepads;

    FrostFrameView shown;
    std::vector<FrostKeyPress> typed;  // waiting for the next turn at the machine
    host::LayoutTyping layoutTyping;
    bool keysShown = false;  // F1: the window's keys in its title
    bool minimised = false;
    bool everFocused = false;
    bool unfocused = false;  // lost the focus it had: the machine stands still as when minimised
    bool closing = false;
    bool closeRequested = false;
    bool screenshotRequested = false;
    bool needsPresent = true;
    // Made once the renderer says whether its presents wait for the display's refresh.
    std::optional<host::FrameSchedule> frames;
};

std::string FrostWindow::openWindow() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the session catches them itself
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return SDL_GetError();
    settingsPath = host::windowSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    std::string problem;
    if (settingsPath) settings = host::loadWindowSettings(*settingsPath, &problem);
    if (!problem.empty()) {
        closeWindow();
        return "the window's settings " + settingsPath->string() + " cannot be used: " + problem;
    }
    settingsAtStart = settings;
    // The launcher's --fullscreen or --window, for this start only.
    const std::string_view start = std::getenv("SKI_FULLSCREEN") != nullptr ? std::getenv("SKI_FULLSCREEN") : "";
    if (start == "1" || start == "0") settings.fullscreen = start == "1";
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window = SDL_CreateWindow(host::windowTitle(settings, keysShown).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                              settings.height, flags);
    // Presents that wait for the display's refresh do not tear. Where SDL cannot sync to the
    // display it keeps the pace itself, and a renderer that refuses vsync is taken without it.
    if (window != nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
    if (window != nullptr && renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) {
        std::string error = SDL_GetError();
        closeWindow();
        return error;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    frames.emplace(refreshRateOf(window), (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0);
    // The characters come from the desktop's layout.
    SDL_StartTextInput();
    sound = host::SoundDevice::open(*program.host, programName);
    listen();
    // Without controller support the keyboard is all there is; nobody needs to be told.
    gamepads = std::make_unique<host::Gamepads>();
    gamepads->start();
    return {};
}

void FrostWindow::closeWindow() {
    program.host->machinePaused = false;
    if (window != nullptr) rememberSettings();
    gamepads.reset();
    sound.reset();
    if (crispTexture != nullptr) SDL_DestroyTexture(crispTexture);
    if (frameTexture != nullptr) SDL_DestroyTexture(frameTexture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

void FrostWindow::listen() {
    if (sound) sound->listen(settings.muted, settings.filtered, settings.volume);
    showTitle();
}

void FrostWindow::showTitle() { SDL_SetWindowTitle(window, host::windowTitle(settings, keysShown).c_str()); }

// Only what changed is written, so a player who never touches the window leaves no file.
void FrostWindow::rememberSettings() {
    settings.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!settingsPath || settings == settingsAtStart) return;
    if (std::string error; !host::saveWindowSettings(*settingsPath, settings, error))
        std::fprintf(stderr, "%s: cannot remember the window's settings in %s: %s\n", programName.c_str(),
                     settingsPath->c_str(), error.c_str());
}

void FrostWindow::run(std::promise<std::string>& opened) {
    const std::string error = openWindow();
    opened.set_value(error);
    if (!error.empty()) return;
    while (!stop) {
        // Woken in time for the next frame, or sooner by an event.
        const double untilFrame = frames->next() - secondsNow();
        const int waitMs = untilFrame <= 0 ? 0 : std::min(kEventWaitMs, static_cast<int>(untilFrame * 1000) + 1);
        SDL_Event event;
        if ((waitMs == 0 ? SDL_PollEvent(&event) : SDL_WaitEventTimeout(&event, waitMs)) != 0) {
            handle(event);
            while (SDL_PollEvent(&event) != 0) handle(event);
        }
        serveMachine();
        if (needsPresent) present();
    }
    closeWindow();
}

void FrostWindow::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        closeRequested = true;
        closing = true;
        break;
    case SDL_WINDOWEVENT: {
        needsPresent = true;
        const Uint32 flags = SDL_GetWindowFlags(window);
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && (flags & SDL_WINDOW_FULLSCREEN) == 0) {
            settings.width = event.window.data1;
            settings.height = event.window.data2;
        }
        minimised = (flags & SDL_WINDOW_MINIMIZED) != 0;
        if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
            frames.emplace(refreshRateOf(window), frames->synced());
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            everFocused = true;
            unfocused = false;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Only a window that had the focus waits for it: one under a display without a
            // window manager may never get it, and must still play.
            unfocused = everFocused;
            // SDL lets the keyboard's keys go itself; a gamepad's events stop coming.
            gamepads->letGoAll(typed);
            layoutTyping.forget();
        }
        break;
    }
    case SDL_KEYDOWN: handleKey(event.key); break;
    case SDL_KEYUP: layoutTyping.keyUp(event.key, typed); break;
    case SDL_TEXTINPUT: layoutTyping.text(event.text.text, typed); break;
    default: gamepads->handle(event, typed); break;
    }
    // A program asleep in the pause could not see the session end.
    program.host->machinePaused = (minimised || unfocused) && !closing;
}

void FrostWindow::handleKey(const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    const bool first = event.repeat == 0;
    const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
    if (enter && (key.mod & KMOD_ALT) != 0) {
        layoutTyping.keptByWindow();
        if (first) {
            const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        return;
    }
    const bool windowKey =
        key.scancode == SDL_SCANCODE_F1 || (key.scancode >= SDL_SCANCODE_F7 && key.scancode <= SDL_SCANCODE_F12);
    if (windowKey) layoutTyping.keptByWindow();
    switch (key.scancode) {
    case SDL_SCANCODE_F1:
        if (first) keysShown = !keysShown;
        showTitle();
        return;
    case SDL_SCANCODE_F7:
        settings.volume = std::max(settings.volume - 1, host::kSoftestVolume);
        listen();
        return;
    case SDL_SCANCODE_F8:
        settings.volume = std::min(settings.volume + 1, host::kFullVolume);
        listen();
        return;
    case SDL_SCANCODE_F9:
        if (first) settings.muted = !settings.muted;
        listen();
        return;
    case SDL_SCANCODE_F10:
        if (first) settings.filtered = !settings.filtered;
        listen();
        return;
    case SDL_SCANCODE_F11:
        if (first) settings.smooth = !settings.smooth;
        needsPresent = true;
        showTitle();
        return;
    case SDL_SCANCODE_F12:
        if (first) screenshotRequested = true;
        return;
    default: break;
    }
    // The desktop's own repeats, left out there, would flood the queue; the machine's keyboard
    // repeats by itself.
    layoutTyping.keyDown(event, SDL_IsTextInputActive() == SDL_TRUE, typed);
}

// Machine time never waits for the display: a frame is only looked at, whenever it is asked for.
void FrostWindow::serveMachine() {
    const double now = secondsNow();
    const bool frameDue = !minimised && frames->due(now);
    if (!frameDue && !closeRequested && typed.empty() && !screenshotRequested) return;
    FrostWindowTurn turn;
    turn.keys = typed.data();
    turn.keyCount = typed.size();
    turn.closeRequested = closeRequested;
    turn.screenshotRequested = screenshotRequested;
    turn.frameWanted = frameDue;
    FrostFrameView view;
    if (!program.takeTurn(program.context, &turn, &view)) return;
    if (view.inputTaken) {
        typed.clear();
        closeRequested = false;
    }
    screenshotRequested = false;
    if (frameDue) frames->frameTaken(now);
    if (view.changed) needsPresent = true;
    shown = view;
}

void FrostWindow::present() {
    needsPresent = false;
    if (minimised || shown.width == 0) return;
    int textureWidth = 0;
    int textureHeight = 0;
    if (frameTexture != nullptr) SDL_QueryTexture(frameTexture, nullptr, nullptr, &textureWidth, &textureHeight);
    if (textureWidth != shown.width || textureHeight != shown.height) {
        if (frameTexture != nullptr) SDL_DestroyTexture(frameTexture);
        // R in the lowest byte, as the scan-out writes them.
        frameTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, shown.width,
                                         shown.height);
        if (frameTexture == nullptr) return;
    }
    SDL_UpdateTexture(frameTexture, nullptr, shown.pixels, shown.width * 4);

    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    const host::ScreenBox box = host::fourByThreeBox(outputWidth, outputHeight);
    const SDL_Rect target{box.x, box.y, box.width, box.height};
    SDL_Texture* source = frameTexture;
    if (settings.smooth) {
        SDL_SetTextureScaleMode(frameTexture, SDL_ScaleModeLinear);
    } else {
        SDL_SetTextureScaleMode(frameTexture, SDL_ScaleModeNearest);
        const host::CrispScale scale = host::crispScale(shown.width, shown.height, box);
        const int crispWidth = shown.width * scale.x;
        const int crispHeight = shown.height * scale.y;
        int haveWidth = 0;
        int haveHeight = 0;
        if (crispTexture != nullptr) SDL_QueryTexture(crispTexture, nullptr, nullptr, &haveWidth, &haveHeight);
        if (haveWidth != crispWidth || haveHeight != crispHeight) {
            if (crispTexture != nullptr) SDL_DestroyTexture(crispTexture);
            crispTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, crispWidth,
                                             crispHeight);
            if (crispTexture == nullptr) return;
            SDL_SetTextureScaleMode(crispTexture, SDL_ScaleModeLinear);
        }
        SDL_SetRenderTarget(renderer, crispTexture);
        SDL_RenderCopy(renderer, frameTexture, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        source = crispTexture;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, source, nullptr, &target);
    SDL_RenderPresent(renderer);
    frames->presented(secondsNow());
}

namespace {

FrostWindow* openFrostWindow(const FrostWindowProgram* program, char* error, std::size_t errorBytes) {
    auto window = std::make_unique<FrostWindow>(*program);
    std::promise<std::string> opened;
    std::future<std::string> result = opened.get_future();
    FrostWindow& running = *window;
    window->thread = std::thread([&running, promise = std::move(opened)]() mutable { running.run(promise); });
    const std::string reason = result.get();
    if (!reason.empty()) {
        window->thread.join();
        std::snprintf(error, errorBytes, "%s", reason.c_str());
        return nullptr;
    }
    return window.release();
}

void closeFrostWindow(FrostWindow* window) {
    window->stop = true;
    window->thread.join();
    delete window;
}

constexpr FrostWindowModule kModule{host::kWindowInterfaceVersion, openFrostWindow, closeFrostWindow};

}  // namespace

extern "C" __attribute__((visibility("default"))) const FrostWindowModule* frostvellineWindowModule() {
    return &kModule;
}
