// The desktop icon: the game's slope between its grey panels, a pine coming down, the skier.
#pragma once

#include "assets/tool/blocks.h"

namespace assets {

inline constexpr int kIconSize = 64;  // pixels a side; the icon theme folder is named after it

Canvas desktopIcon(const ArtSources& sources);

}  // namespace assets
