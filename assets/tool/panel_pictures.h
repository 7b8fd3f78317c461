// The winter pictures of the two side panels, painted in the sixteen colours of the game.
#pragma once

#include "assets/tool/blocks.h"

namespace assets {

// Each returns the picture as seen, framed, on the panel grey.
Canvas logoPicture(const ArtSources& sources);       // the game's name over a mountain
Canvas keyHelpPicture(const ArtSources& sources);    // the keys, under the longest-time notice
Canvas chaletPicture(const ArtSources& sources);     // evening at the hut
Canvas snowmanPicture(const ArtSources& sources);    // a snowman in falling snow
Canvas gondolaPicture(const ArtSources& sources);    // the cable car above the valley

// Mixes colour a into colour b over a rectangle by a 4 x 4 ordered dither; fraction 0 is all a.
void ditherRect(Canvas& canvas, int x1, int y1, int x2, int y2, std::uint8_t a, std::uint8_t b, double fraction);
// A sky from top to bottom through the given colours, dithered between neighbours.
void ditherGradient(Canvas& canvas, int x1, int y1, int x2, int y2, const std::vector<std::uint8_t>& colours);

}  // namespace assets
