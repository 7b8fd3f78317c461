// Every image file of the game: what each block shows, where the game draws it, and how.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "assets/tool/canvas.h"
#include "assets/tool/lettering.h"
#include "console/image_block.h"

namespace assets {

struct Placement {
    int x = 0;
    int y = 0;
    console::BlockAction action = console::BlockAction::replace;
};

struct BlockArt {
    std::string fileName;
    // The block as the player sees it. Blocks laid with xor onto the grey panels are designed in
    // the colours that will show there; the stored block is that XOR 7.
    Canvas seen;
    bool xorOnGrey = false;
    int arrayBytes = 0;  // the room the game gives the file
    std::vector<Placement> places;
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
