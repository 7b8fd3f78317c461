// Fuzzing the window's settings file: any text gives every setting in its range or at its
// default, the file reads as its text does, and settings saved read back the same.
#include <string>
#include <string_view>

#include "fuzz/fuzz_bodies.h"
#include "fuzz/fuzz_support.h"
#include "host/window_settings.h"

namespace fuzz {

namespace {

constexpr int kSmallestSide = 64;
constexpr int kLargestSide = 16384;

bool sideInRange(int side, int fallback) { return side == fallback || (side >= kSmallestSide && side <= kLargestSide); }

}  // namespace

void settingsFile(Input input, host::HeadlessSession&) {
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    const host::WindowSettings parsed = host::parseWindowSettings(text);
    const host::WindowSettings defaults;
    require(sideInRange(parsed.width, defaults.width), "the width is in range or the default");
    require(sideInRange(parsed.height, defaults.height), "the height is in range or the default");

    writeFile("window.conf", input);
    std::string problem;
    require(host::loadWindowSettings("window.conf", &problem) == parsed, "the file reads as its text");
    require(problem.empty(), "a settings file of any text can be used");

    std::string error;
    require(host::saveWindowSettings("saved/window.conf", parsed, error), "the settings can be saved");
    require(host::loadWindowSettings("saved/window.conf") == parsed, "saved settings read back the same");
}

}  // namespace fuzz
