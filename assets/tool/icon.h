// The desktop icon: the game's slope between its grey panels, a pine coming down, the skier.
#pragma once

#include "assets/tool/blocks.h"

namespace assets {

inline constexpr int kIconArtSize = 64;  // the pixel art's own pixels a side

// The icon `size` pixels a side, a whole multiple of the art's size: each pixel of the art a
// square, so that it stays as crisp as on the game's screen. Throws std::invalid_argument.
Canvas desktopIcon(const ArtSources& sources, int size);

}  // namespace assets
