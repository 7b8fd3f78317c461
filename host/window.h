// The window of a session: it shows the display at 4:3, brings the keys, plays the sound, and
// lives on a thread of its own in the first program, taking the machine lock only while a
// program waits, so it never shows half-done drawing.
#pragma once

#include <memory>
#include <string>

#include "host/shared_session.h"
#include "machine/machine.h"

namespace host {

class Window {
public:
    // Opens the window and the sound device; nothing, with the reason in error, when no window
    // can be opened.
    static std::unique_ptr<Window> open(SharedSession session, machine::FrontEnd& frontEnd,
                                        const std::string& programName, std::string& error);
    // Closes the window and the sound device.
    ~Window();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    struct Thread;

private:
    explicit Window(std::unique_ptr<Thread> thread);

    std::unique_ptr<Thread> thread_;
};

}  // namespace host
