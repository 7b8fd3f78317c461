// The SDL side of a window session. Closing the window ends the session; Alt+Enter toggles
// fullscreen; F12 saves a screenshot of the display at the mode's own size.
#include "host/window.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "host/png_file.h"
#include "host/screen_fit.h"
#include "host/script_player.h"
#include "host/sdl_keys.h"
#include "host/sound_device.h"
#include "machine/scanout.h"

namespace host {

namespace {

constexpr int kInitialWidth = 960;
constexpr int kInitialHeight = 720;
constexpr Uint64 kFrameMs = 16;
constexpr int kEventWaitMs = 5;
constexpr std::int64_t kLockPatienceNs = 5'000'000;  // then back to the window's own events

// The first of frostvelline-001.png, frostvelline-002.png ... that does not exist yet.
std::string freeScreenshotName() {
    for (int number = 1;; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "frostvelline-%03d.png", number);
        if (!std::filesystem::exists(name)) return name;
    }
}

}  // namespace

struct Window::Thread {
    Thread(SharedSession session, machine::FrontEnd& frontEnd, std::string programName)
        : session(session), frontEnd(frontEnd), programName(std::move(programName)) {}

    void run(std::promise<std::string>& opened);
    std::string openWindow();
    void closeWindow();
    void handle(const SDL_Event& event);
    void serveMachine();
    void present();

    SharedSession session;
    machine::FrontEnd& frontEnd;
    std::string programName;
    std::atomic<bool> stop{false};
    std::thread thread;

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frameTexture = nullptr;  // the display at its own size
    SDL_Texture* crispTexture = nullptr;  // enlarged by whole factors, then smoothed to fit
    std::unique_ptr<SoundDevice> sound;

    machine::Frame frame;
    machine::Frame shown;
    std::vector<machine::Key> typed;  // waiting for the next chance at the machine
    bool closeRequested = false;
    bool screenshotRequested = false;
    bool needsPresent = true;
    Uint64 lastFrameMs = 0;
};

std::string Window::Thread::openWindow() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the session catches them itself
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return SDL_GetError();
    window = SDL_CreateWindow("Frostvelline 3.3", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kInitialWidth,
                              kInitialHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window != nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) {
        std::string error = SDL_GetError();
        closeWindow();
        return error;
    }
    sound = SoundDevice::open(*session.host, programName);
    return {};
}

void Window::Thread::closeWindow() {
    sound.reset();
    if (crispTexture != nullptr) SDL_DestroyTexture(crispTexture);
    if (frameTexture != nullptr) SDL_DestroyTexture(frameTexture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

void Window::Thread::run(std::promise<std::string>& opened) {
    const std::string error = openWindow();
    opened.set_value(error);
    if (!error.empty()) return;
    while (!stop) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, kEventWaitMs) != 0) {
            handle(event);
            while (SDL_PollEvent(&event) != 0) handle(event);
        }
        serveMachine();
        if (needsPresent) present();
    }
    closeWindow();
}

void Window::Thread::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: closeRequested = true; break;
    case SDL_WINDOWEVENT: needsPresent = true; break;
    case SDL_KEYDOWN: {
        const SDL_Keysym& key = event.key.keysym;
        const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
        if (enter && (key.mod & KMOD_ALT) != 0) {
            if (event.key.repeat == 0) {
                const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
        } else if (key.scancode == SDL_SCANCODE_F12) {
            if (event.key.repeat == 0) screenshotRequested = true;
        } else if (const std::optional<machine::Key> pcKey = pcKeyFor(key)) {
            typed.push_back(*pcKey);
        }
        break;
    }
    default: break;
    }
}

void Window::Thread::serveMachine() {
    const Uint64 nowMs = SDL_GetTicks64();
    const bool frameDue = nowMs - lastFrameMs >= kFrameMs;
    if (!frameDue && !closeRequested && typed.empty() && !screenshotRequested) return;
    machine::MachineState& pc = *session.pc;
    if (!tryLockMachine(pc)) {
        // The program is busy drawing: it lets the window in at its next wait.
        session.host->windowWantsMachine = true;
        if (!lockMachineWithin(pc, kLockPatienceNs)) return;
    }
    session.host->windowWantsMachine = false;
    if (closeRequested && !pc.session.ended) {
        pc.session.ended = true;
        pc.session.exitStatus = 0;
    }
    closeRequested = false;
    machine::Machine machine(pc, frontEnd);
    for (const machine::Key& key : typed) deliverKey(machine, key);
    typed.clear();
    if (frameDue) {
        machine::scanOut(pc, frame);
        lastFrameMs = nowMs;
    }
    if (screenshotRequested) {
        machine::Frame shot;
        machine::scanOut(pc, shot);
        unlockMachine(pc);
        const std::string name = freeScreenshotName();
        if (std::string error; !writePng(name, shot, error))
            std::fprintf(stderr, "cannot save the screenshot %s: %s\n", name.c_str(), error.c_str());
        screenshotRequested = false;
    } else {
        unlockMachine(pc);
    }
    if (frameDue && (frame.width != shown.width || frame.height != shown.height || frame.pixels != shown.pixels)) {
        std::swap(frame, shown);
        needsPresent = true;
    }
}

void Window::Thread::present() {
    needsPresent = false;
    if (shown.width == 0) return;
    int textureWidth = 0;
    int textureHeight = 0;
    if (frameTexture != nullptr) SDL_QueryTexture(frameTexture, nullptr, nullptr, &textureWidth, &textureHeight);
    if (textureWidth != shown.width || textureHeight != shown.height) {
        if (frameTexture != nullptr) SDL_DestroyTexture(frameTexture);
        // R in the lowest byte, as the scan-out writes them.
        frameTexture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, shown.width,
                                         shown.height);
        if (frameTexture == nullptr) return;
        SDL_SetTextureScaleMode(frameTexture, SDL_ScaleModeNearest);
    }
    SDL_UpdateTexture(frameTexture, nullptr, shown.pixels.data(), shown.width * 4);

    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    const ScreenBox box = fourByThreeBox(outputWidth, outputHeight);
    const CrispScale scale = crispScale(shown.width, shown.height, box);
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
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect target{box.x, box.y, box.width, box.height};
    SDL_RenderCopy(renderer, crispTexture, nullptr, &target);
    SDL_RenderPresent(renderer);
}

std::unique_ptr<Window> Window::open(SharedSession session, machine::FrontEnd& frontEnd,
                                     const std::string& programName, std::string& error) {
    auto thread = std::make_unique<Thread>(session, frontEnd, programName);
    std::promise<std::string> opened;
    std::future<std::string> result = opened.get_future();
    Thread& running = *thread;
    thread->thread = std::thread([&running, promise = std::move(opened)]() mutable { running.run(promise); });
    error = result.get();
    if (!error.empty()) {
        thread->thread.join();
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(std::move(thread)));
}

Window::Window(std::unique_ptr<Thread> thread) : thread_(std::move(thread)) {}

Window::~Window() {
    thread_->stop = true;
    thread_->thread.join();
}

}  // namespace host
