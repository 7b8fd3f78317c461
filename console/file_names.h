// File names as the game's system sees them: letter case does not matter, and ? and * match.
#pragma once

#include <string>
#include <string_view>

namespace console {

// The host path of a name relative to the current directory. Each component, folder by folder,
// is the exact name when one exists, otherwise the one that matches without regard to letter
// case (the first in byte order if several differ only in case). From the first component that
// matches nothing on, the rest is the name as given, so a file created under it takes that
// spelling.
std::string resolveFileName(std::string_view name);

// The folder part of a path, its last slash included ("" for the current directory), and the
// last component.
struct SplitName {
    std::string folder;
    std::string last;
};
SplitName splitFileName(std::string_view path);

bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// ? stands for exactly one character, * for any run of them (also none); letter case does not
// matter.
bool matchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace console
