// The desktop icon, drawn from the same sprites as the game's image files.
#include "assets/tool/icon.h"

#include <stdexcept>
#include <string>

#include "assets/tool/panel_style.h"
#include "assets/tool/pixel_grid.h"

namespace assets {

Canvas desktopIcon(const ArtSources& sources, int size) {
    if (size < kIconArtSize || size % kIconArtSize != 0)
        throw std::invalid_argument("an icon of " + std::to_string(size) + " pixels is no whole multiple of " +
                                    std::to_string(kIconArtSize));
    Canvas icon(kIconArtSize, kIconArtSize, ega::black);
    // The playfield's frame, narrowed to a few pixels so the slope keeps the room.
    raisedPlate(icon, 0, 0, 6, kIconArtSize - 1);
    raisedPlate(icon, kIconArtSize - 7, 0, kIconArtSize - 1, kIconArtSize - 1);
    for (const Point& flake : {Point{12, 4}, Point{24, 15}, Point{50, 40}, Point{10, 30}, Point{44, 58}, Point{27, 50}})
        icon.set(int(flake.x), int(flake.y), ega::white);
    blit(icon, sources.sprites.at("pine"), 29, 2, kTransparent);
    blit(icon, sources.sprites.at("pine_small"), 10, 9, kTransparent);
    blit(icon, sources.sprites.at("skier_left"), 17, 26, kTransparent);
    return scaled(icon, size / kIconArtSize, size / kIconArtSize);
}

}  // namespace assets
