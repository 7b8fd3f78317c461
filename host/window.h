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
