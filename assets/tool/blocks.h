// Every image file of the game: what each block shows, where the game draws it, and how.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "assets/tool/canvas.h"
#include "assets/tool/lettering.h"
#include "game/image_files.h"

namespace assets {

struct BlockArt {
    int number = 0;  // the number in the file's name
    std::string fileName;
    // The block as the player sees it. Blocks laid with xor onto the grey panels are designed in
    // the colours that will show there; the stored block is that XOR 7.
    Canvas seen;
    bool xorOnGrey = false;
    std::vector<game::BlockPlace> places;  // every fixed place the game draws it, with its action
    std::string role;
};

struct ArtSources {
    Font font;
    std::map<std::string, Canvas> sprites;
};

// Reads legend.txt, font.txt and every *.txt grid file in the art folder.
ArtSources loadArtSources(const std::string& artFolder);

std::vector<BlockArt> buildBlocks(const ArtSources& sources);
// The colours stored in the file: the seen colours, turned back through the grey for xor blocks.
Canvas storedBlock(const BlockArt& block);

}  // namespace assets
