// The settings that make the four viewer builds: the tune (FROST_VIEWER_TUNE, 0 for none), the
// pause (FROST_VIEWER_PAUSE_SECONDS) and the display selector's text (FROST_VIEWER_DISPLAY_SELECTOR,
// "1" in all four; other values exist only in test builds).
#pragma once

#include <initializer_list>

namespace viewer {

#if FROST_VIEWER_TUNE == 1
inline constexpr std::initializer_list<const char*> kTune{
    "<L14CCCC L10EL4F", "L14CCCC L10EL4F", "L14CCCC L10EL4F",
    ">L14FL8F L6E L3C", "L14FL8F L6E L3C", "L14FF L6G L8FEL2C"};
#elif FROST_VIEWER_TUNE == 2
inline constexpr std::initializer_list<const char*> kTune{"<<<L2G>L2CL1F >L8ABL4>C  L4<<<<F"};
#elif FROST_VIEWER_TUNE == 0
inline constexpr std::initializer_list<const char*> kTune{};
#else
#error "FROST_VIEWER_TUNE must be 0, 1 or 2"
#endif

inline constexpr int kPauseSeconds = FROST_VIEWER_PAUSE_SECONDS;
inline constexpr const char* kDisplaySelectorText = FROST_VIEWER_DISPLAY_SELECTOR;

}  // namespace viewer
