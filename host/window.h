// The window of a session as the first program sees it: the window module, loaded from the
// program's own folder, shows the display and plays the sound on a thread of its own; it takes
// its turns at the machine here, with the machine lock held only while a program waits, so it
// never shows half-done drawing.
#pragma once

#include <memory>
#include <string>

#include "host/shared_session.h"
#include "machine/machine.h"

struct FrostWindow;
struct FrostWindowModule;

namespace host {

// Children start fastest as programs without the dynamic loader, and such a program cannot load
// the window module and its display and sound libraries. So the viewers come in two forms: the
// one children run, and a window form beside it, NAME-window, the same program linked with the
// loader. The first call of every program: a program that cannot load the module and is to open
// a window (the first of a session that is not headless) starts its window form in its place
// with the same arguments and environment, and never returns. Any other program returns.
void enterWindowForm(int argc, char** argv);

class Window {
public:
    // Loads the module and opens the window and the sound device; nothing, with the reason in
    // error, when the module is missing or no window can be opened.
    static std::unique_ptr<Window> open(SharedSession session, machine::FrontEnd& frontEnd,
                                        const std::string& programName, std::string& error);
    // Closes the window and the sound device.
    ~Window();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    struct MachineSide;

private:
    Window(const FrostWindowModule& module, std::unique_ptr<MachineSide> side);

    const FrostWindowModule& module_;
    std::unique_ptr<MachineSide> side_;
    FrostWindow* window_ = nullptr;
};

}  // namespace host
