// The window's title: where to find its keys, and with F1 the keys with the state of each.
#include <gtest/gtest.h>

#include "host/window_title.h"

namespace {

TEST(WindowTitle, NamesTheGameAndWithTheKeysShownEachComfortAsItStands) {
    const struct {
        host::WindowSettings settings;
        bool keysShown;
        const char* title;
    } cases[] = {
        {{}, false, "Frostvelline 3.3 (F1: the window's keys)"},
        {{.muted = true}, false, "Frostvelline 3.3 (F1: the window's keys)"},
        {{}, true,
         "Frostvelline 3.3: F7/F8 volume 5 of 5, F9 sound on, F10 filter off, F11 crisp, F12 screenshot, "
         "Alt+Enter fullscreen, F1 hides this"},
        {{.muted = true, .filtered = true, .smooth = true, .volume = 2}, true,
         "Frostvelline 3.3: F7/F8 volume 2 of 5, F9 sound off, F10 filter on, F11 smooth, F12 screenshot, "
         "Alt+Enter fullscreen, F1 hides this"},
    };
    for (const auto& c : cases) EXPECT_EQ(host::windowTitle(c.settings, c.keysShown), c.title);
}

}  // namespace
