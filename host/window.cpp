// Loading the window module, and the window's turns at the machine: keys into the queue, the
// close button, the screen scanned out for showing and for F12's screenshots.
#include "host/window.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/descriptor_writes.h"
#include "host/file_paths.h"
#include "host/key_recording.h"
#include "host/key_table.h"
#include "host/png_file.h"
#include "host/script_player.h"
#include "host/window_module.h"
#include "machine/scanout.h"

namespace host {

namespace {

constexpr std::int64_t kLockPatienceNs = 5'000'000;  // then back to the window's own events
constexpr std::size_t kErrorBytes = 512;

// Into the first of frostvelline-001.png, frostvelline-002.png ... that no file or link has:
// made exclusively, so that a link planted under a free-looking name is never written through.
void saveScreenshot(const machine::Frame& shot) {
    char name[32];
    int handle = -1;
    for (int number = 1; handle < 0; ++number) {
        std::snprintf(name, sizeof name, "frostvelline-%03d.png", number);
        handle = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (handle < 0 && errno != EEXIST) {
            std::fprintf(stderr, "cannot save the screenshot %s: %s\n", name, std::strerror(errno));
            return;
        }
    }
    const std::vector<std::uint8_t> png = encodePng(shot);
    const bool written = writeAll(handle, png.data(), png.size());
    const int writeError = errno;
    if (close(handle) == 0 && written) return;
    std::fprintf(stderr, "cannot save the screenshot %s: %s\n", name, std::strerror(written ? errno : writeError));
    unlink(name);
}

// Only the module beside the running program is ever loaded, whatever the environment says.
std::string moduleBesideProgram(std::string& error) {
    std::string why;
    const std::string program = runningProgram(why);
    if (program.empty()) {
        error = "cannot find the program's own folder: " + why;
        return {};
    }
    return program.substr(0, program.rfind('/') + 1) + kWindowModuleFile;
}

// The module stays loaded to the end: the display and sound libraries it brings may leave
// exit handlers behind.
const FrostWindowModule* loadModule(std::string& error) {
    const std::string path = moduleBesideProgram(error);
    if (path.empty()) return nullptr;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        error = "cannot load the window module: " + std::string(dlerror());
        return nullptr;
    }
    const auto entry = reinterpret_cast<FrostWindowModuleEntry>(dlsym(library, kWindowModuleEntry));
    const FrostWindowModule* module = entry != nullptr ? entry() : nullptr;
    if (module == nullptr || module->interfaceVersion != kWindowInterfaceVersion) {
        error = path + " belongs to another build of the game";
        return nullptr;
    }
    return module;
}

}  // namespace

// This program loads the module itself.
void enterWindowForm(int, char**) {}

struct Window::MachineSide {
    MachineSide(SharedSession session, machine::FrontEnd& frontEnd, std::string programName)
        : session(session), frontEnd(frontEnd), programName(std::move(programName)) {}

    bool takeTurn(const FrostWindowTurn& turn, FrostFrameView& view);

    SharedSession session;
    machine::FrontEnd& frontEnd;
    std::string programName;
    machine::Frame frame;
    machine::Frame shown;
};

bool Window::MachineSide::takeTurn(const FrostWindowTurn& turn, FrostFrameView& view) {
    machine::MachineState& pc = *session.pc;
    if (!tryLockMachine(pc)) {
        // The program is busy drawing: it lets the window in at its next wait.
        session.host->windowWantsMachine = true;
        if (!lockMachineWithin(pc, kLockPatienceNs)) return false;
    }
    HostShared& host = *session.host;
    host.windowWantsMachine = false;
    // Keys and the close button wait for a program that lets time pass: taken there, at a
    // machine time that a recording names, a replay brings them to the very same moment.
    view.inputTaken = host.programWaiting;
    machine::Machine machine(pc, frontEnd);
    if (view.inputTaken && turn.closeRequested && !pc.session.ended) {
        recordQuit(host, pc.session.nowClocks);
        pc.session.ended = true;
        pc.session.exitStatus = 0;
    }
    for (std::size_t i = 0; view.inputTaken && !host.playerKeysIgnored && !pc.session.ended && i < turn.keyCount; ++i) {
        const FrostKeyPress& press = turn.keys[i];
        // A tap that came whole in one turn is one key, as a script's key is.
        const bool tapped = !press.released && i + 1 < turn.keyCount && turn.keys[i + 1].released &&
                            turn.keys[i + 1].scanCode == press.scanCode;
        if (tapped) {
            if (const std::optional<machine::Key> key = keyForPress(press)) typeKey(machine, host, *key);
            ++i;
        } else if (press.released) {
            releaseKey(machine, host, press.scanCode);
        } else if (const std::optional<machine::Key> key = keyForPress(press)) {
            pressKey(machine, host, *key);
        }
    }
    if (turn.frameWanted) machine::scanOut(pc, frame);
    machine::Frame shot;
    if (turn.screenshotRequested) machine::scanOut(pc, shot);
    unlockMachine(pc);
    if (turn.screenshotRequested) saveScreenshot(shot);

    view.changed = turn.frameWanted &&
                   (frame.width != shown.width || frame.height != shown.height || frame.pixels != shown.pixels);
    if (view.changed) std::swap(frame, shown);
    view.width = shown.width;
    view.height = shown.height;
    view.pixels = shown.pixels.data();
    return true;
}

std::unique_ptr<Window> Window::open(SharedSession session, machine::FrontEnd& frontEnd,
                                     const std::string& programName, std::string& error) {
    const FrostWindowModule* module = loadModule(error);
    if (module == nullptr) return nullptr;
    std::unique_ptr<Window> window(
        new Window(*module, std::make_unique<MachineSide>(session, frontEnd, programName)));
    FrostWindowProgram program;
    program.context = window->side_.get();
    program.host = session.host;
    program.programName = window->side_->programName.c_str();
    program.takeTurn = [](void* context, const FrostWindowTurn* turn, FrostFrameView* view) {
        return static_cast<MachineSide*>(context)->takeTurn(*turn, *view);
    };
    char reason[kErrorBytes] = {};
    window->window_ = module->open(&program, reason, sizeof reason);
    if (window->window_ == nullptr) {
        error = reason;
        return nullptr;
    }
    return window;
}

Window::Window(const FrostWindowModule& module, std::unique_ptr<MachineSide> side)
    : module_(module), side_(std::move(side)) {}

Window::~Window() {
    if (window_ != nullptr) module_.close(window_);
}

}  // namespace host
