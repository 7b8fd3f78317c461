// The settings that make the four viewer builds: the tune, the pause, and the display
// selector's text ("1" in all four; other values exist only in test builds).
#pragma once

#include <span>

namespace viewer {

struct ViewerBuild {
    std::span<const char* const> tune;  // music strings, played one after the other
    int pauseSeconds = 0;
    const char* displaySelectorText = "1";
};

inline constexpr const char* kTuneOne[] = {
    "<L14CCCC L10EL4F", "L14CCCC L10EL4F", "L14CCCC L10EL4F",
    ">L14FL8F L6E L3C", "L14FL8F L6E L3C", "L14FF L6G L8FEL2C"};
inline constexpr const char* kTuneTwo[] = {"<<<L2G>L2CL1F >L8ABL4>C  L4<<<<F"};

// Tune 0 is none.
constexpr std::span<const char* const> tuneNumbered(int number) {
    if (number == 1) return kTuneOne;
    if (number == 2) return kTuneTwo;
    return {};
}

struct NamedViewerBuild {
    const char* name;
    ViewerBuild build;
};

// The four builds as the game names them; each is also a program of its own (viewer/programs.cmake).
inline constexpr NamedViewerBuild kViewerBuilds[] = {
    {"tlvkop", {kTuneOne, 2, "1"}},
    {"tlvkopa", {kTuneTwo, 2, "1"}},
    {"tlvkopb", {{}, 5, "1"}},
    {"tlvkopc", {{}, 3, "1"}},
};

}  // namespace viewer
