// The window of a program linked without the dynamic loader: its window form opens it instead.
// Linked in place of the module loader, so that the program holds none of the loader's code.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/file_paths.h"
#include "host/session.h"
#include "host/session_steps.h"
#include "host/window.h"

namespace host {

namespace {

constexpr int kCannotStart = 1;
constexpr char kWindowFormEnding[] = "-window";

}  // namespace

void enterWindowForm(int argc, char** argv) {
    if (joinsSession() || isSet("SKI_HEADLESS")) return;
    const std::string programName = argc > 0 ? lastComponent(argv[0]) : std::string("frostvelline");
    std::string why;
    const std::string program = runningProgram(why);
    std::string error = "cannot find the program's own file: " + why;
    if (!program.empty()) {
        const std::string windowForm = program + kWindowFormEnding;
        execv(windowForm.c_str(), argv);
        error = "cannot start " + windowForm + ": " + std::strerror(errno);
    }
    std::fprintf(stderr, "%s: cannot open a window: %s\n", programName.c_str(), error.c_str());
    std::exit(kCannotStart);
}

// Never made: the window form opens the window.
struct Window::MachineSide {};

std::unique_ptr<Window> Window::open(SharedSession, machine::FrontEnd&, const std::string&, std::string& error) {
    error = "only the program's window form opens a window";
    return nullptr;
}

Window::~Window() = default;

}  // namespace host
