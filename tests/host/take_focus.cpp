// Takes the keyboard focus away from every window, as a player who turns to another program
// does. Usage: host_take_focus (DISPLAY from the environment).
#include <X11/Xlib.h>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1;
    XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
